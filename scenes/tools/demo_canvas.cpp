/*
 * Copies the iris pictures found by the face analysis into thumbnail textures and passes a picked
 * index on to a lens overlay. ShowIrisCandidate records which eye is shown, and
 * OnClickIrisCandidate relies on that record to choose the lens, so showing comes before picking.
 */
#include "scenes/tools/demo_canvas.h"

#include <opencv2/core.hpp>

#include "platform/log/log.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout.h"

void DemoCanvas::Start() {
  // The side menus stay as the scene set them only when a detector in debug mode is found; having
  // no detector hides them too.
  irisDetector = runtime().FindComponent<IrisDetector>();
  if (irisDetector && irisDetector->debugMode) return;
  if (menuLeft) menuLeft->SetActive(false);
  if (menuRight) menuRight->SetActive(false);
}

void DemoCanvas::ShowIrisCandidate(bool left, bool bActive) {
  forLeft = left;
  const FaceDetector* face = runtime().FindComponent<FaceDetector>();
  for (size_t i = 0; i < irisImages.size(); ++i) {
    const platform::Ref<platform::RawImage>& image = irisImages[i];
    if (!image) continue;
    // Stays null when there is no face detector or the candidate has no picture; both cases hide
    // the thumbnail instead of showing an old one.
    const cv::Mat* mat = nullptr;
    if (face != nullptr) {
      const FaceDetector::Iris& iris = (left ? face->leftEye : face->rightEye).iris[i];
      if (!iris.mat.empty()) mat = &iris.mat;
    }
    if (mat == nullptr) {
      image->sceneObject().SetActive(false);
      continue;
    }
    auto texture = platform::Texture::Create(mat->cols, mat->rows, platform::TextureFormat::RGBA32, false);
    if (!texture->CopyFromMat(*mat, false)) {
      image->sceneObject().SetActive(false);
      continue;
    }
    image->texture = std::move(texture);
    image->sceneObject().SetActive(true);
  }
  // A false bActive refreshes the thumbnails but does not close an open panel; HideIrisCandidate
  // does that.
  if (bActive && goIrisCandidatePanel) goIrisCandidatePanel->SetActive(true);
  if (!goIrisCandidatePanel || !irisImages[0] || !irisImages[0]->texture) return;
  auto* grid = goIrisCandidatePanel->GetComponent<platform::GridLayoutGroup>();
  if (grid == nullptr) return;
  const auto* scaler = GetComponent<platform::CanvasScaler>();
  const float factor = scaler != nullptr ? scaler->scaleFactor() : 1.0f;
  if (!(factor > 0)) return;  // a zero factor would give endless cells
  const platform::TexturePtr& t = irisImages[0]->texture;
  // Dividing by the canvas scale shows the picture at its own pixel size: a 120 x 60 texture at
  // factor 2 gets a cell of 60 x 30.
  grid->cellSize = {static_cast<float>(t->width()) / factor, static_cast<float>(t->height()) / factor};
}

void DemoCanvas::HideIrisCandidate() {
  if (goIrisCandidatePanel) goIrisCandidatePanel->SetActive(false);
}

void DemoCanvas::OnClickIrisCandidate(int index) {
  platform::LogDebug(std::to_string(index));
  const platform::Ref<IrisLens>& lens = forLeft ? leftLens : rightLens;
  if (lens) lens->SetIrisIndex(index);
  // Both lens quads back on their overlays.
  for (const platform::Ref<IrisLens>* l : {&leftLens, &rightLens}) {
    if (*l && (*l)->trLens) (*l)->trLens->SetLocalPosition({0, 0, 0});
  }
}
