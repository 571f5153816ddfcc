// The seven corrections. The order of a handler's steps decides which code a caller gets for a
// request with several faults, and is part of the interface.

#include <algorithm>

#include "src/ISPControl/Base/ImageRequest.h"
#include "src/ISPControl/ColorCorrect/ISP_ColorCorrect.h"

namespace zrisp {

using namespace zrq::color;
using Self = CISP_ColorCorrect;

// The working state of one Correct call. Correct sets the first two members, the rest start at
// zero, and each step fills its own part. A step that reads a member must therefore stand after
// the one that fills it.
struct CISP_ColorCorrect::Job {
  // The library cannot tell how long a curve is.
  bool HasShortCurve() const { return gamma.type == kGammaCurve && gamma.curveBytes < 2u << bits; }

  // The caller's own request, read-only for the steps. Correct keeps the writable reference for
  // ReportResult.
  const ImageProcParam& param;
  // The name of the public handler, taken from its __func__, so that a log line from a shared step
  // still tells which correction failed.
  const char* handler;
  zrq::ZRQ_IMAGE source, destination;
  // Bits per sample, from GetDepth. A curve needs one uint16_t for each possible sample: at 10
  // bits, 2u << 10 is 2048 bytes for 1024 entries. Before GetDepth has run this is 0, and
  // HasShortCurve would be content with 2 bytes.
  int32_t bits;
  // Set by GetMethod, and read only by the CLUT and six-axis senders, whose handlers include that
  // step.
  bool byLookup;
  // Its curve points into gammaCurve_ and is not a copy, so that file must not be reloaded before
  // the job is sent.
  ZRQ_COLOR_GAMMA gamma;
  // The lattice points into clut_ in the same way, and stays null when there is no "CLUT" record.
  ZRQ_COLOR_CLUT clut;
  int32_t clutEnable;
};

namespace {

// No parameter fills the floats of a matrix. Wherever the library would use them the picture would
// turn black, so the request is refused.
bool IsFloat(const ZRQ_COLOR_CCM& ccm) { return ccm.fixed.type == kCcmFloat; }
// Wider than IsFloat: a type number that is neither kCcmNone nor kCcmQuantised counts too, so an
// unknown CCMType is caught along with kCcmFloat.
bool IsTakenAsFloat(const ZRQ_COLOR_CCM& ccm) {
  return ccm.fixed.type != kCcmNone && ccm.fixed.type != kCcmQuantised;
}

// Coefficients and scale go with no other type, so a scale that is not used cannot be refused.
ZRQ_COLOR_CCM BareUnlessQuantised(const ZRQ_COLOR_CCM& ccm) {
  // The designated initialiser zeroes what it does not name, so a matrix of type kCcmNone with a
  // leftover scale goes out with scale 0 and nine zero coefficients.
  return ccm.fixed.type == kCcmQuantised ? ccm : ZRQ_COLOR_CCM{.fixed = {.type = ccm.fixed.type}};
}

}  // namespace

// The common frame of the seven handlers. Buffers are checked before lengths, and the source
// before the destination, so a request without buffers gets ZR_ISP_E_PARAMETER whatever its
// lengths are. No step runs until these checks have passed.
ZR_ISP_STATUS CISP_ColorCorrect::Correct(ImageProcParam& param, const char* handler,
                                         std::initializer_list<Step> steps) {
  if (!HasBuffers(param)) return ZR_ISP_E_PARAMETER;
  if (param.nSrcBufLen < SourceSize(param)) return ZR_ISP_E_BUFFER_SIZE;
  if (const ZR_ISP_STATUS status = CheckDestination(param, SourceSize(param))) return status;
  Job job{param, handler};
  for (const Step step : steps) {
    // The first step that fails ends the request with its status. Later steps, including the one
    // that sends the job, do not run, and no result is reported.
    if (const ZR_ISP_STATUS status = (this->*step)(job)) return status;
  }
  // A correction changes neither format nor size, so the result is reported with the values of the
  // source.
  ReportResult(param, param.enSrcPixelType, param.nWidth, param.nHeight);
  return ZR_ISP_OK;
}

// The keys are sent before the curve is loaded, so if both would fail the caller gets the status
// of the keys. GammaCorrect and ColorCorrectPipeline have these two the other way round.
ZR_ISP_STATUS CISP_ColorCorrect::CCMCorrectProcess(ImageProcParam& param) {
  return Correct(param, __func__,
                 {&Self::SendKeys, &Self::GetGammaParam, &Self::DescribeImages, &Self::GetDepth,
                  &Self::SendCCM});
}

// GetMethod comes late, so an unsupported method is reported only once files, images and depth are
// in order.
ZR_ISP_STATUS CISP_ColorCorrect::CLUTCorrectProcess(ImageProcParam& param) {
  return Correct(param, __func__,
                 {&Self::SendKeys, &Self::GetGammaParam, &Self::GetCLUTParam, &Self::DescribeImages,
                  &Self::GetDepth, &Self::GetMethod, &Self::SendCLUT});
}

ZR_ISP_STATUS CISP_ColorCorrect::SixAxisCorrectProcess(ImageProcParam& param) {
  return Correct(param, __func__,
                 {&Self::SendKeys, &Self::GetGammaParam, &Self::DescribeImages, &Self::GetDepth,
                  &Self::GetMethod, &Self::SendSixAxis});
}

// The method type is checked before SendKeys, so an unsupported one is refused before any key
// reaches the library. SendFringe uses neither curve nor depth, hence no steps for them.
ZR_ISP_STATUS CISP_ColorCorrect::PurpleFringingCorrectProcess(ImageProcParam& param) {
  return Correct(
      param, __func__,
      {&Self::CheckMethodType, &Self::SendKeys, &Self::DescribeImages, &Self::SendFringe});
}

ZR_ISP_STATUS CISP_ColorCorrect::WhiteBalanceProcess(ImageProcParam& param) {
  return Correct(param, __func__,
                 {&Self::SendKeys, &Self::DescribeImages, &Self::SendWhiteBalance});
}

// GetDepth stands before DescribeImages here, so a pixel type that both refuse yields
// ZR_ISP_E_PARAMETER from GetDepth. In the CCM, CLUT and six-axis handlers the status of
// DescribeImages comes first.
ZR_ISP_STATUS CISP_ColorCorrect::GammaCorrect(ImageProcParam& param) {
  return Correct(param, __func__,
                 {&Self::GetGammaParam, &Self::SendKeys, &Self::GetDepth, &Self::DescribeImages,
                  &Self::SendGamma});
}

// No CLUT and no method are gathered, because SendPipeline passes no lattice and has a single
// process code.
ZR_ISP_STATUS CISP_ColorCorrect::ColorCorrectPipeline(ImageProcParam& param) {
  return Correct(param, __func__,
                 {&Self::GetGammaParam, &Self::SendKeys, &Self::GetDepth, &Self::DescribeImages,
                  &Self::SendPipeline});
}

// ---- Steps that prepare a job ----

ZR_ISP_STATUS CISP_ColorCorrect::SendKeys(Job& /*job*/) { return ApplyParams(); }

// Of the library's two methods the module offers one.
ZR_ISP_STATUS CISP_ColorCorrect::CheckMethodType(Job& job) {
  const auto all = records();
  const auto record = std::ranges::find(all, kKeyMethodType, &ParamRecord::nAlgorithmIndex);
  // A parameter list without this record passes, as does one that names the supported method.
  if (record == all.end() || IntegerOf(&*record) == kDropSaturation) return ZR_ISP_OK;
  kLog.Error("%s failed, MethodType[%d] is not support", job.handler, IntegerOf(&*record));
  return ZR_ISP_E_PARAMETER;
}

// The curve is loaded when it is first needed, and again only by SetValue.
ZR_ISP_STATUS CISP_ColorCorrect::GetGammaParam(Job& job) {
  const int32_t type = IntegerOf(FindUnkeyed("GammaType"));
  // Other gamma types do without a curve, so a missing file does not stop them.
  if (type == kGammaCurve && !gammaCurve_.IsLoaded()) {
    const char* name = TextOf(FindUnkeyed("GammaCurve"));
    const ZR_ISP_STATUS status = LoadModuleFile(name, gammaCurve_);
    // Lack of memory returns without the log line; other outcomes, good or bad, are logged with
    // the path.
    if (status == ZR_ISP_E_RESOURCE) return status;
    kLog.Info("[ColorCorrect]Load Gamma file, path[%s], nRet[%x]", name, status);
    if (status != ZR_ISP_OK) return status;
  }
  const ParamRecord* value = FindUnkeyed("GammaValue");
  // The bytes of the file are used directly as uint16_t entries. Their length goes along in bytes,
  // for HasShortCurve to compare once the depth is known.
  job.gamma = {.curve = reinterpret_cast<const uint16_t*>(gammaCurve_.data()),
               .value = value ? value->value.real.CurValue : 0,
               .type = type,
               .curveBytes = gammaCurve_.size(),
               .direction = IntegerOf(FindUnkeyed("GammaDirection"))};
  return ZR_ISP_OK;
}

// The lattice is read for every request, so a tuning tool only has to write the file.
ZR_ISP_STATUS CISP_ColorCorrect::GetCLUTParam(Job& job) {
  job.clutEnable = IntegerOf(FindUnkeyed("CLUTEnable"));
  job.clut.scale = IntegerOf(FindUnkeyed("CLUTScale"));
  job.clut.size = IntegerOf(FindUnkeyed("CLUTSize"));
  const ParamRecord* file = FindUnkeyed("CLUT");
  // Having no "CLUT" record is not an error: the lattice stays null, and SendCLUT then skips its
  // length check.
  if (!file) return ZR_ISP_OK;
  const ZR_ISP_STATUS status = LoadModuleFile(TextOf(file), clut_);
  if (status == ZR_ISP_E_RESOURCE) return status;
  kLog.Info("[ColorCorrect]Load CLUT file, path[%s], nRet[%x]", TextOf(file), status);
  // Set even when the load failed, which does no harm because the status returned next keeps the
  // job from being sent.
  job.clut.lattice = reinterpret_cast<int32_t*>(clut_.data());
  return status;
}

ZR_ISP_STATUS CISP_ColorCorrect::DescribeImages(Job& job) {
  const ImageProcParam& param = job.param;
  // Both images are described with the type and size of the source, so the destination must have
  // the same layout.
  const auto describe = [&](const void* pixels, zrq::ZRQ_IMAGE* image) {
    return DescribeImage(param.enSrcPixelType, param.nWidth, param.nHeight, pixels, image);
  };
  if (const ZR_ISP_STATUS status = describe(param.pSrcBuf, &job.source)) return status;
  return describe(param.pDstBuf, &job.destination);
}

ZR_ISP_STATUS CISP_ColorCorrect::GetDepth(Job& job) {
  // A depth of 0 means that the pixel type has none that could size a curve.
  job.bits = static_cast<int32_t>(GetBitDepth(job.param.enSrcPixelType));
  if (job.bits != 0) return ZR_ISP_OK;
  kLog.Error("%s failed, enSrcPixelType[%x], img_bit[%d]", job.handler, job.param.enSrcPixelType,
             job.bits);
  return ZR_ISP_E_PARAMETER;
}

ZR_ISP_STATUS CISP_ColorCorrect::GetMethod(Job& job) {
  const int32_t method = IntegerOf(FindRecord("Method"));
  // 0 selects calculation and 1 lookup. With 2, byLookup is false but the status stops the
  // request, so it does not fall back to calculation.
  job.byLookup = method == 1;
  return method == 0 || method == 1 ? ZR_ISP_OK : ZR_ISP_E_NOT_SUPPORTED;
}

// ---- Parameters whose gathering cannot fail. What has no record stays 0. ----

ZRQ_COLOR_CCM CISP_ColorCorrect::GetMatrix(const char* type, const char* scale,
                                           const char* q) const {
  ZRQ_COLOR_CCM ccm{};
  ccm.fixed.type = IntegerOf(FindUnkeyed(type));
  ccm.fixed.scale = IntegerOf(FindUnkeyed(scale));
  if (const ParamRecord* record = FindUnkeyed(q)) {
    // Nine coefficients of a 3 x 3 matrix, copied in the order in which the record holds them.
    std::copy_n(record->value.integers.Values, 9, ccm.fixed.q);
  }
  return ccm;
}

ZRQ_COLOR_CCM CISP_ColorCorrect::GetCCMParam() const {
  return GetMatrix("CCMType", "CCMScale", "CCMat");
}

ZRQ_COLOR_CCM CISP_ColorCorrect::GetWBCCMParam() const {
  return GetMatrix("WB_CCMType", "WB_CCMScale", "WB_CCMat");
}

ZRQ_COLOR_SIXAXIS CISP_ColorCorrect::GetSixAxisParam() const {
  ZRQ_COLOR_SIXAXIS sixAxis{.enable = IntegerOf(FindUnkeyed("SixAxisEnable"))};
  const ParamRecord* tonal = FindUnkeyed("Tonal");
  const ParamRecord* saturation = FindUnkeyed("Saturation");
  // Entry i of "Tonal" and entry i of "Saturation" belong to the same axis. If one record is
  // absent, its half stays 0 on all axes while the other is still filled.
  for (size_t i = 0; i < sixAxis.axes.size(); ++i) {
    if (tonal) sixAxis.axes[i].tonal = tonal->value.reals.Values[i];
    if (saturation) sixAxis.axes[i].saturation = saturation->value.reals.Values[i];
  }
  return sixAxis;
}

// ---- Steps that send a job ----

ZR_ISP_STATUS CISP_ColorCorrect::SendCCM(Job& job) {
  const ZRQISP_COLOR_CCM_PROC_IN in{job.source, GetCCMParam(), job.gamma, job.bits};
  // Both faults are refused here, before the library sees the job.
  if (job.HasShortCurve() || IsFloat(in.matrix)) return ZR_ISP_E_PARAMETER;
  return Run(kProcessCcm, in, job.destination);
}

ZR_ISP_STATUS CISP_ColorCorrect::SendCLUT(Job& job) {
  const ZRQ_COLOR_CLUT& clut = job.clut;
  // Only a lattice that exists and has a valid size is measured against the file, since Bytes()
  // means nothing for an invalid size. Those other cases go on to the library.
  const bool shortLattice = clut.lattice && clut.HasValidSize() && clut_.size() < clut.Bytes();
  if (job.HasShortCurve() || shortLattice) return ZR_ISP_E_PARAMETER;
  const ZRQISP_COLOR_CLUT_PROC_IN in{job.source, job.bits,       BareUnlessQuantised(GetCCMParam()),
                                     clut,       job.clutEnable, job.gamma};
  return Run(job.byLookup ? kProcessClutLookup : kProcessClutCalc, in, job.destination);
}

ZR_ISP_STATUS CISP_ColorCorrect::SendSixAxis(Job& job) {
  const ZRQISP_COLOR_SIXAXIS_PROC_IN in{job.source, BareUnlessQuantised(GetCCMParam()), job.gamma,
                                        GetSixAxisParam(), job.bits};
  // Only calculation refuses a matrix taken as float. For lookup the bare type is passed on,
  // without coefficients.
  if (job.HasShortCurve() || (!job.byLookup && IsTakenAsFloat(in.matrix))) {
    return ZR_ISP_E_PARAMETER;
  }
  return Run(job.byLookup ? kProcessSixAxisLookup : kProcessSixAxisCalc, in, job.destination);
}

ZR_ISP_STATUS CISP_ColorCorrect::SendFringe(Job& job) {
  const ZRQISP_COLOR_FRINGE_PROC_IN in{job.source, RegionOf(job.source)};
  ZRQISP_COLOR_FRINGE_PROC_OUT out{job.destination};
  return Run(kProcessFringe, in, out);
}

ZR_ISP_STATUS CISP_ColorCorrect::SendWhiteBalance(Job& job) {
  const ZRQISP_COLOR_WB_PROC_IN in{job.source, GetWBCCMParam()};
  // The white balance matrix has the narrower test: kCcmFloat alone is refused, and other type
  // numbers reach the library.
  return IsFloat(in.gains) ? ZR_ISP_E_PARAMETER : Run(kProcessWb, in, job.destination);
}

ZR_ISP_STATUS CISP_ColorCorrect::SendGamma(Job& job) {
  const ZRQISP_COLOR_GAMMA_PROC_IN in{job.source, job.gamma, job.bits};
  return job.HasShortCurve() ? ZR_ISP_E_PARAMETER : Run(kProcessGamma, in, job.destination);
}

ZR_ISP_STATUS CISP_ColorCorrect::SendPipeline(Job& job) {
  const ZRQISP_COLOR_PIPELINE_PROC_IN in{job.source,        GetWBCCMParam(), GetCCMParam(),
                                         GetSixAxisParam(), job.gamma,       job.bits};
  // The two matrices are tested differently, each as in its own correction: the gains as in
  // SendWhiteBalance, the colour matrix as in the calculating six-axis path.
  if (job.HasShortCurve() || IsFloat(in.gains) || IsTakenAsFloat(in.matrix)) {
    return ZR_ISP_E_PARAMETER;
  }
  return Run(kProcessPipeline, in, job.destination);
}

}  // namespace zrisp
