// Draws the small placeholder pictures of the lens catalog: lens textures, their thumbnails and
// brand logos, as RGBA PNG files. Reads one picture per line from standard input:
//   lens  RELATIVE_PATH R G B      a tinted iris ring on transparent ground, 64 x 64
//   thumb RELATIVE_PATH R G B      the same ring, 32 x 32
//   logo  RELATIVE_PATH R G B TEXT a 96 x 30 plate with the brand name
// and writes each to ROOT/RELATIVE_PATH.png. Usage: make_lens_textures ROOT < list
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace {

cv::Mat Ring(int size, const cv::Scalar& rgb) {
  cv::Mat bgra(size, size, CV_8UC4, cv::Scalar(0, 0, 0, 0));
  const cv::Point centre(size / 2, size / 2);
  const int outer = size * 15 / 32;
  const int inner = size * 6 / 32;
  const cv::Scalar bgr(rgb[2], rgb[1], rgb[0], 210);
  cv::circle(bgra, centre, outer, bgr, cv::FILLED, cv::LINE_8);
  cv::circle(bgra, centre, outer, cv::Scalar(bgr[0] * 0.5, bgr[1] * 0.5, bgr[2] * 0.5, 255), std::max(1, size / 32),
             cv::LINE_8);
  cv::circle(bgra, centre, inner, cv::Scalar(0, 0, 0, 0), cv::FILLED, cv::LINE_8);
  return bgra;
}

cv::Mat Logo(const cv::Scalar& rgb, const std::string& text) {
  cv::Mat bgra(30, 96, CV_8UC4, cv::Scalar(70, 58, 54, 255));
  cv::rectangle(bgra, cv::Rect(0, 26, 96, 4), cv::Scalar(rgb[2], rgb[1], rgb[0], 255), cv::FILLED);
  cv::putText(bgra, text, cv::Point(4, 19), cv::FONT_HERSHEY_SIMPLEX, 0.45, cv::Scalar(255, 255, 255, 255), 1,
              cv::LINE_8);
  return bgra;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_lens_textures ROOT < list\n";
    return 2;
  }
  const std::filesystem::path root = argv[1];
  const std::vector<int> png = {cv::IMWRITE_PNG_COMPRESSION, 9};
  std::string line;
  int written = 0;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string kind, path;
    int r = 0, g = 0, b = 0;
    if (!(in >> kind >> path >> r >> g >> b)) continue;
    std::string text;
    std::getline(in >> std::ws, text);
    cv::Mat picture;
    if (kind == "lens")
      picture = Ring(64, cv::Scalar(r, g, b));
    else if (kind == "thumb")
      picture = Ring(32, cv::Scalar(r, g, b));
    else if (kind == "logo")
      picture = Logo(cv::Scalar(r, g, b), text);
    else
      continue;
    const std::filesystem::path file = root / (path + ".png");
    std::filesystem::create_directories(file.parent_path());
    if (!cv::imwrite(file.string(), picture, png)) {
      std::cerr << "cannot write " << file << "\n";
      return 1;
    }
    ++written;
  }
  std::cout << written << " pictures\n";
  return 0;
}
