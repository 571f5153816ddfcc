// A client that can use every ISP type. Left alone it does everything right; its choices make it
// send any value, size and pixel type. It never lies about the size of a buffer.

#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "ZrISPControl.h"
#include "tests/whole/bytes.h"
#include "tests/whole/choices.h"

namespace zrisp::test {

// Every ISP type but the pipeline; the image types come last.
std::span<const uint32_t> AllIspTypes();
std::span<const uint32_t> ImageIspTypes();

// One that the ISP type takes.
uint32_t UsualPixelType(uint32_t ispType);

// What the camera delivers.
struct Scene {
  uint32_t pixelType;
  uint32_t width, height;
};

class Client {
 public:
  // For a pipeline, `firstStage` decides which pixel types are usual.
  Client(uint32_t ispType, Choices& choices, uint32_t firstStage = ZR_ISP_TYPE_CFA);
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // Writes the files that the ISP type may read, under their default names. They fit the scene,
  // unless they are spoilt.
  void WriteTuningFiles();

  ZR_ISP_STATUS Create(const char* configuration = nullptr);
  ZR_ISP_STATUS Destroy();
  ZR_ISP_STATUS SetThreadNum(int32_t threads);
  // Makes the module read its files and do all that it can.
  void SwitchEverythingOn();
  // Gives one of the module's parameters a new value.
  void ChangeParameter();
  void ChangeScene();

  // Sends the requests that the ISP type serves, up to the first failure.
  ZR_ISP_STATUS Work();

  // Of every status and every result so far.
  size_t digest() const { return digest_; }

 private:
  template <class T>
  ZR_ISP_STATUS Set(const char* name, const T& value) {
    return ZR_ISP_SetValue(handle_, name, &value, sizeof value);
  }

  // The block may arrive cut short, or under a process type that no module knows.
  template <class Block>
  ZR_ISP_STATUS Send(uint32_t processType, Block& block) {
    return Send(processType, &block, sizeof block);
  }
  ZR_ISP_STATUS Send(uint32_t processType, void* block, uint32_t size);

  // Takes the bytes into the digest if the request has succeeded.
  ZR_ISP_STATUS Note(ZR_ISP_STATUS status, std::span<const uint8_t> result);
  template <class T>
  ZR_ISP_STATUS NoteValue(ZR_ISP_STATUS status, const T& result) {
    return Note(status, {reinterpret_cast<const uint8_t*>(&result), sizeof result});
  }

  // The buffer, or now and then a null pointer.
  template <class T = uint8_t>
  T* At(const Bytes& bytes) {
    return choices_.Unusual() && choices_.Unusual() ? nullptr : bytes.As<T>();
  }

  Bytes Spoilt(const Bytes& bytes);
  Bytes Frame();
  template <class Rectangle>
  Bytes Rectangles(int32_t count);
  Bytes NoiseCurves() const;
  Bytes NoiseProfile() const;

  // client_requests.cpp
  struct Chart;
  ZR_ISP_STATUS ProcessImage();
  ZR_ISP_STATUS EstimateNoise();
  ZR_ISP_STATUS ConvertProfile();
  ZR_ISP_STATUS ParseProfile(const Bytes& profile);
  ZR_ISP_STATUS CalibrateShading();
  ZR_ISP_STATUS GenerateToneTable();
  ZR_ISP_STATUS CalibrateWhiteBalance();
  ZR_ISP_STATUS CalibrateMatrix();
  ZR_ISP_STATUS CalibrateClut();
  ZR_ISP_STATUS CalibrateSixAxes();
  ZR_ISP_STATUS ChangeSaturation();
  ZR_ISP_STATUS MeasureColorError();
  ZR_ISP_STATUS MeasureRegions();
  ZR_ISP_STATUS MergeMatrices();
  ZR_ISP_STATUS RecommendExposure();

  const uint32_t ispType_;
  const uint32_t firstStage_;
  Choices& choices_;
  Scene scene_{};
  void* handle_ = nullptr;
  size_t digest_ = 0;
};

}  // namespace zrisp::test
