#pragma once
// Developer test calculator: the 4:3 crop area of a camera image that spans a preset's
// reference field of view, for a camera of a wider field of view. No screen uses it.

class CameraAreaControl {
 public:
  static constexpr float MATH_DEG2RAD = 0.017453292f;
  enum emCameraPresetType { Preset_Front = 0, Preset_Back = 1 };

  // Same as Init(presetType).
  explicit CameraAreaControl(int presetType);
  // Camera values and crop 0; reference field of view per preset (another value keeps it).
  void Init(int presetType);
  // Reference field of view: 25.45 degrees front, 22.01 back; another value keeps the old one.
  void setCameraPreset(int presetType);
  // The camera's field of view (degrees) and image size (pixels).
  void setCameraFOV(float fCameraFOV, int nCameraWidth, int nCameraHeight);
  // Crop area from the image height in portrait (width < height), else from the width.
  void compute();
  void computePortrait();
  void computeLandScape();

  float getCorrFOV() const { return m_fCorrFOV; }
  int getCorrStartX() const { return m_nCorrStartX; }
  int getCorrStartY() const { return m_nCorrStartY; }
  int getCorrWidth() const { return m_nCorrWidth; }
  int getCorrHeight() const { return m_nCorrHeight; }

  float m_fCameraFOV = 0;                       // degrees
  int m_nCameraWidth = 0, m_nCameraHeight = 0;  // pixels
  float m_fCorrFOV = 0;                         // degrees
  int m_nCorrStartX = 0, m_nCorrStartY = 0;     // top-left corner of the crop, pixels
  int m_nCorrWidth = 0, m_nCorrHeight = 0;      // crop size, pixels

 private:
  void ComputeFromSide(int side);
};
