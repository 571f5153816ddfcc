/* Rotates a frame, and exits with its handle still open. */

#include <ZrISPControl.h>
#include <string.h>

int main(void) {
  const InitInfo info = {3, 2, {0}};
  char turned[6];
  ImageProcParam frame = {.nWidth = 3,
                          .nHeight = 2,
                          .enSrcPixelType = ZR_PIXEL_MONO8,
                          .pSrcBuf = "abcdef",
                          .nSrcBufLen = 6,
                          .pDstBuf = turned,
                          .nDstBufSize = sizeof turned};
  void* handle = NULL;
  /* The rows abc and def, turned a quarter clockwise, read da, eb, fc: two wide and three high.
     The first check that fails ends the chain and makes main return 1; 0 means that every step
     passed. */
  return ZR_ISP_GetVersion() != 0x02000001 ||
         ZR_ISP_CreateHandle(&handle, NULL, ZR_ISP_TYPE_ROTATE, &info) != ZR_ISP_OK ||
         ZR_ISP_Process(handle, ZR_ISP_PRC_IMAGE, &frame, sizeof frame) != ZR_ISP_OK ||
         memcmp(turned, "daebfc", sizeof turned) != 0;
}
