/*
 * Builds a chain of modules from the names in a configuration file and runs an image through them
 * in order. Once InitByConfig has filled the list, Process asks each stage for the size of its
 * result, points a working copy of the request at a buffer, runs the stage and turns its result
 * into the next stage's source. Results between stages lie in buffers the stages own, and only the
 * last stage is pointed at the caller's.
 */
#include "src/HandleManager/Pipeline.h"

#include <utility>

#include "src/HandleManager/ModuleFactory.h"
#include "src/Tools/ISPType.h"
#include "src/Tools/PixelFormat.h"
#include "src/XmlParse/XmlParse.h"

namespace zrisp {
namespace {

// Only the source side changes. The nDst fields stay, so after the last stage they still describe
// the final result that Process reports. If a stage shrinks 4000x3000 to 2000x1500, the next one
// is asked for its size with 2000x1500.
void FeedResultForward(ImageProcParam& work) {
  work.nWidth = work.nDstWidth;
  work.nHeight = work.nDstHeight;
  work.enSrcPixelType = work.enDstPixelType;
  work.pSrcBuf = work.pDstBuf;
  work.nSrcBufLen = work.nDstLen;
}

}  // namespace

ZR_ISP_STATUS Pipeline::InitByConfig(const InitInfo* pstInfo, const char* pcConfigFile) {
  XmlParse configuration;
  if (const ZR_ISP_STATUS status = configuration.Init(pcConfigFile)) {
    log_.Error("[XmlParse]Init failed, pcConfigFile[%s], nRet[0x%08x]", pcConfigFile, status);
    return status;
  }
  NameList list;
  if (const ZR_ISP_STATUS status = configuration.GetNameList("Pipeline", &list)) {
    log_.Error("[XmlParse]Get pipeline list failed, nRet[0x%08x]", status);
    return status;
  }
  if (list.count == 0) {
    log_.Error("[XmlParse]Pipeline list item is 0.");
    return ZR_ISP_E_EMPTY_PIPELINE;
  }
  if (list.total > list.count) {
    log_.Error("Pipeline: %u names, the first %u kept", list.total, list.count);
  }

  // Stages are built in a local list, so a failure halfway destroys those already made and leaves
  // stages_ untouched.
  std::vector<PipelineStage> stages(list.count);
  for (uint32_t i = 0; i < list.count; ++i) {
    if (const ZR_ISP_STATUS status = CreateStage(list.names[i], pstInfo, pcConfigFile, stages[i])) {
      return status;
    }
  }
  stages_ = std::move(stages);
  log_.Success("InitByConfig success, pcConfigFile[%s]", pcConfigFile);
  return ZR_ISP_OK;
}

ZR_ISP_STATUS Pipeline::CreateStage(const char* name, const InitInfo* pstInfo,
                                    const char* pcConfigFile, PipelineStage& stage) const {
  log_.Info("Pipeline Name[%s]", name);
  uint32_t enISPType = 0;
  if (const ZR_ISP_STATUS status = GetISPType(name, &enISPType)) {
    log_.Error("GetISPType error [%x]", status);
    return status;
  }
  if (const ZR_ISP_STATUS status = CreateModule(enISPType, &stage.module)) {
    log_.Error("CreateHandle error [%x]", status);
    return status;
  }
  const ZR_ISP_STATUS status = stage.module->Init(pstInfo, pcConfigFile);
  if (status != ZR_ISP_OK) log_.Error("Init error [%x]", status);
  return status;
}

ZR_ISP_STATUS Pipeline::Process(ImageProcParam& param) {
  // The stages work on this copy, so the caller's block keeps its own source fields and pointers.
  ImageProcParam work = param;
  for (PipelineStage& stage : stages_) {
    if (const ZR_ISP_STATUS status = ProvideDestination(stage, work, param)) return status;
    if (const ZR_ISP_STATUS status = stage.module->Process(ZR_ISP_PRC_IMAGE, &work, sizeof work)) {
      log_.Error("[Pipeline]Process failed, nRet[0x%08x]", status);
      return status;
    }
    log_.Success(
        "[Pipeline]Process success, enPrcType[0x%08x], nWidth[%d], nHeight[%d], PixelType[%x]",
        ZR_ISP_PRC_IMAGE, work.nWidth, work.nHeight, work.enSrcPixelType);
    FeedResultForward(work);
  }
  param.nDstWidth = work.nDstWidth;
  param.nDstHeight = work.nDstHeight;
  param.enDstPixelType = work.enDstPixelType;
  param.nDstLen = work.nDstLen;
  return ZR_ISP_OK;
}

// Points `work` at a buffer that is large enough for the stage's result.
ZR_ISP_STATUS Pipeline::ProvideDestination(PipelineStage& stage, ImageProcParam& work,
                                           ImageProcParam& caller) const {
  uint64_t size = 0;
  if (const ZR_ISP_STATUS status =
          stage.module->GetNeedSize(work.enSrcPixelType, work.nWidth, work.nHeight, &size)) {
    log_.Error(
        "[Pipeline]Get need image size failed, Width[%d], Height[%d], enSrcPixelType[%x], nNeedSize[%d], nRet[0x%08x]",
        work.nWidth, work.nHeight, work.enSrcPixelType, SaturateSize(size), status);
    return status;
  }

  // No block can describe a buffer of 4 GiB, not even one between two stages.
  const bool last = &stage == &stages_.back();
  // The last stage is held to the caller's buffer size, earlier ones only to what 32 bits can
  // state. If the last needs 1,500,000 bytes and the caller offers 1,000,000, the request fails
  // with nDstLen set to 1,500,000. The stages before it have already run by then.
  if (size > (last ? caller.nDstBufSize : UINT32_MAX)) {
    log_.Error(
        "[Pipeline]DstBuffer is not enough, Width[%d], Height[%d], enSrcPixelType[%x], nNeedSize[%d], DstBufSize[%d]",
        work.nWidth, work.nHeight, work.enSrcPixelType, SaturateSize(size), caller.nDstBufSize);
    caller.nDstLen = SaturateSize(size);
    return ZR_ISP_E_BUFFER_SIZE;
  }
  // The next stage reads this buffer as its source, so each stage has its own and none is written
  // over while being read.
  if (!last && !stage.result.Reserve(size)) {
    log_.Error("[Pipeline]malloc ISP image buffer failed, nNeedSize[%d]", SaturateSize(size));
    return ZR_ISP_E_RESOURCE;
  }
  work.pDstBuf = last ? caller.pDstBuf : stage.result.data();
  work.nDstBufSize = last ? caller.nDstBufSize : SaturateSize(stage.result.size());
  return ZR_ISP_OK;
}

}  // namespace zrisp
