/* ZrISPControl: image signal processing of industrial cameras, on the host.
 *
 * Create a handle for one module or for a pipeline of modules, set its parameters by name, send it
 * requests, destroy it. Any thread may call; calls on one handle run one after the other, calls on
 * different handles side by side. This header is valid C99 and C++. */

#ifndef ZR_ISP_CONTROL_H_
#define ZR_ISP_CONTROL_H_

#include <stdint.h>

#define ZR_ISP_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Status codes ---------------------------------------------------------------------------- */

/* 0 is success. Codes from 0x10000000 to 0x10FFFFFF come from the algorithms and are passed on
 * unchanged; docs/errors.md lists them. */
typedef uint32_t ZR_ISP_STATUS;

#define ZR_ISP_OK 0x00000000u
#define ZR_ISP_E_HANDLE 0x80000000u         /* Null, destroyed or unknown handle. */
#define ZR_ISP_E_NOT_SUPPORTED 0x80000001u  /* ISP type, process type or pixel type not served. */
#define ZR_ISP_E_BUFFER_SIZE 0x80000002u    /* A buffer is too small. */
#define ZR_ISP_E_NOT_CREATED 0x80000003u    /* The handle has no module that could answer. */
#define ZR_ISP_E_PARAMETER 0x80000004u      /* Null pointer, short block, unknown name, bad file. */
#define ZR_ISP_E_RESOURCE 0x80000006u       /* No memory, or a description lacks an element. */
#define ZR_ISP_E_EMPTY_PIPELINE 0x80000008u /* The configuration file names no stage. */
#define ZR_ISP_E_LOAD_LIBRARY 0x8000000Cu   /* The rotate and flip library is missing. */
#define ZR_ISP_E_FILE_NOT_FOUND 0x8000000Fu /* A file is missing or cannot be read. */
#define ZR_ISP_E_CALIBRATION 0x80000010u    /* A calibration has given no usable result. */
#define ZR_ISP_E_LOG_FILE 0x80000101u       /* The log file could not be rotated. */

/* ---- What a handle does ---------------------------------------------------------------------- */

typedef enum ZR_ISP_TYPE {
  ZR_ISP_TYPE_PIPELINE = 0, /* The stages that a configuration file names. */

  /* Calibration and measurement. */
  ZR_ISP_TYPE_NOISE_ESTIMATE = 0x10001,      /* Measures a noise profile. */
  ZR_ISP_TYPE_NOISE_PROFILE_TRANS = 0x10002, /* Parses and converts noise profiles. */
  ZR_ISP_TYPE_CCM_CALIB = 0x10003,           /* Fits a colour matrix. */
  ZR_ISP_TYPE_CLUT_CALIB = 0x10004,          /* Fits a colour lookup table. */
  ZR_ISP_TYPE_CCM_SATURATION = 0x10005,      /* Changes a colour matrix's saturation. */
  ZR_ISP_TYPE_SIX_AXIS_CALIB = 0x10006,      /* Fits a six-axis adjustment. */
  ZR_ISP_TYPE_LSC_CALIB = 0x10007,           /* Makes a lens-shading gain map. */
  ZR_ISP_TYPE_LUT_GEN = 0x10008,             /* Generates a tone table. */
  ZR_ISP_TYPE_WHITE_BALANCE_CALIB = 0x10009, /* Solves white-balance gains. */
  ZR_ISP_TYPE_COLOR_ERROR = 0x1000A,         /* Computes colour errors. */
  ZR_ISP_TYPE_RGB_STATISTICS = 0x1000B,      /* Reads the colours of image regions. */
  ZR_ISP_TYPE_COLOR_PARAMS_MERGE = 0x1000C,  /* Merges colour matrices. */
  ZR_ISP_TYPE_EXPOSURE_RECOMMEND = 0x1000D,  /* Recommends an exposure time. */

  /* Image processing. Each of these can also be a pipeline stage. */
  ZR_ISP_TYPE_SPATIAL_DENOISE = 0x20001, /* Removes noise. */
  ZR_ISP_TYPE_CCM = 0x20002,             /* Applies a colour matrix. */
  ZR_ISP_TYPE_CLUT = 0x20003,            /* Applies a colour lookup table. */
  ZR_ISP_TYPE_SIX_AXIS = 0x20004,        /* Adjusts hue and saturation on six axes. */
  ZR_ISP_TYPE_CFA = 0x20005,             /* Demosaics. */
  ZR_ISP_TYPE_SHARPEN = 0x20006,         /* Sharpens. */
  ZR_ISP_TYPE_CONTRAST = 0x20007,        /* Stretches contrast. */
  ZR_ISP_TYPE_LUT = 0x20008,             /* Applies a tone table. */
  ZR_ISP_TYPE_DDS = 0x20009,             /* Denoises and demosaics in one request. */
  ZR_ISP_TYPE_PURPLE_FRINGING = 0x2000A, /* Removes purple fringes. */
  ZR_ISP_TYPE_SUPER_BINNING = 0x2000B,   /* Resamples. */
  ZR_ISP_TYPE_LSC = 0x2000C,             /* Corrects lens shading. */
  ZR_ISP_TYPE_WHITE_BALANCE = 0x2000D,   /* Applies white-balance gains. */
  ZR_ISP_TYPE_GAMMA = 0x2000E,           /* Applies a gamma curve. */
  ZR_ISP_TYPE_COLOR_PIPELINE = 0x2000F,  /* Gains, matrix, six axes and gamma in one request. */
  ZR_ISP_TYPE_LCE = 0x20010,             /* Enhances local contrast. */
  ZR_ISP_TYPE_ROTATE = 0x20011,          /* Turns by a multiple of 90 degrees. */
  ZR_ISP_TYPE_FLIP = 0x20012             /* Mirrors. */
} ZR_ISP_TYPE;

/* What a request asks for. The process type decides which block ZR_ISP_Process takes. */
typedef enum ZR_ISP_PRC_TYPE {
  ZR_ISP_PRC_IMAGE = 1,                /* Every image type, and pipelines. */
  ZR_ISP_PRC_NOISE_ESTIMATE_INIT = 2,  /* Starts a noise estimation. */
  ZR_ISP_PRC_NOISE_ESTIMATE = 3,       /* Measures one image of it. */
  ZR_ISP_PRC_NOISE_PROFILE_PARSE = 4,  /* Describes a noise profile. */
  ZR_ISP_PRC_CCM_CALIB = 5,            /* Fits a colour matrix. */
  ZR_ISP_PRC_CLUT_CALIB = 6,           /* Fits a colour lookup table. */
  ZR_ISP_PRC_LUT_GEN = 7,              /* Generates a tone table. */
  ZR_ISP_PRC_CCM_SATURATION = 8,       /* Changes a colour matrix's saturation. */
  ZR_ISP_PRC_SIX_AXIS_CALIB = 9,       /* Fits a six-axis adjustment. */
  ZR_ISP_PRC_LSC_CALIB = 10,           /* Makes a lens-shading gain map. */
  ZR_ISP_PRC_NOISE_PROFILE_TRANS = 11, /* Converts a noise profile to another bit depth. */
  ZR_ISP_PRC_WHITE_BALANCE_CALIB = 12, /* Solves white-balance gains. */
  ZR_ISP_PRC_COLOR_ERROR = 13,         /* Computes colour errors. */
  ZR_ISP_PRC_RGB_STATISTICS = 14,      /* Reads the colours of image regions. */
  ZR_ISP_PRC_COLOR_PARAMS_MERGE = 15,  /* Merges colour matrices. */
  ZR_ISP_PRC_EXPOSURE_RECOMMEND = 16,  /* Recommends an exposure time. */
  ZR_ISP_PRC_CURVE_TO_PROFILE = 17     /* Builds a noise profile from a noise curve. */
} ZR_ISP_PRC_TYPE;

/* ---- Images ---------------------------------------------------------------------------------- */

/* Codes of the GenICam Pixel Format Naming Convention; bits 16 to 23 are the bits per pixel. Rows
 * follow each other without a gap. Samples of more than 8 bits lie right-aligned in 16-bit words.
 */
typedef enum PixelType {
  ZR_PIXEL_MONO8 = 0x01080001,
  ZR_PIXEL_MONO10 = 0x01100003,
  ZR_PIXEL_MONO12 = 0x01100005,
  ZR_PIXEL_MONO16 = 0x01100007,

  ZR_PIXEL_BAYER_GR8 = 0x01080008,
  ZR_PIXEL_BAYER_RG8 = 0x01080009,
  ZR_PIXEL_BAYER_GB8 = 0x0108000A,
  ZR_PIXEL_BAYER_BG8 = 0x0108000B,
  ZR_PIXEL_BAYER_GR10 = 0x0110000C,
  ZR_PIXEL_BAYER_RG10 = 0x0110000D,
  ZR_PIXEL_BAYER_GB10 = 0x0110000E,
  ZR_PIXEL_BAYER_BG10 = 0x0110000F,
  ZR_PIXEL_BAYER_GR12 = 0x01100010,
  ZR_PIXEL_BAYER_RG12 = 0x01100011,
  ZR_PIXEL_BAYER_GB12 = 0x01100012,
  ZR_PIXEL_BAYER_BG12 = 0x01100013,
  ZR_PIXEL_BAYER_GR16 = 0x0110002E,
  ZR_PIXEL_BAYER_RG16 = 0x0110002F,
  ZR_PIXEL_BAYER_GB16 = 0x01100030,
  ZR_PIXEL_BAYER_BG16 = 0x01100031,

  ZR_PIXEL_RGB8 = 0x02180014,
  ZR_PIXEL_BGR8 = 0x02180015,
  ZR_PIXEL_RGBA8 = 0x02200016,
  ZR_PIXEL_BGRA8 = 0x02200017,
  ZR_PIXEL_RGB16 = 0x02300033,
  ZR_PIXEL_BGR16 = 0x0230004B,
  ZR_PIXEL_RGBA16 = 0x02400064,
  ZR_PIXEL_BGRA16 = 0x02400051,

  /* The library knows the size of these, but no module processes them. */
  ZR_PIXEL_MONO10_PACKED = 0x010C0004,
  ZR_PIXEL_MONO12_PACKED = 0x010C0006,
  ZR_PIXEL_BAYER_GR10_PACKED = 0x010C0026,
  ZR_PIXEL_BAYER_RG10_PACKED = 0x010C0027,
  ZR_PIXEL_BAYER_GB10_PACKED = 0x010C0028,
  ZR_PIXEL_BAYER_BG10_PACKED = 0x010C0029,
  ZR_PIXEL_BAYER_GR12_PACKED = 0x010C002A,
  ZR_PIXEL_BAYER_RG12_PACKED = 0x010C002B,
  ZR_PIXEL_BAYER_GB12_PACKED = 0x010C002C,
  ZR_PIXEL_BAYER_BG12_PACKED = 0x010C002D,
  ZR_PIXEL_YUV422_UYVY = 0x0210001F,
  ZR_PIXEL_YUV422_YUYV = 0x02100032,
  ZR_PIXEL_RGB10 = 0x02300018,
  ZR_PIXEL_BGR10 = 0x02300019,
  ZR_PIXEL_RGB12 = 0x0230001A,
  ZR_PIXEL_BGR12 = 0x0230001B
} PixelType;

/* What a handle is created for. */
typedef struct InitInfo {
  uint32_t nWidth; /* The largest image the handle will process, in pixels. */
  uint32_t nHeight;
  uint32_t nReserved[9];
} InitInfo;

/* The block of ZR_ISP_PRC_IMAGE. */
typedef struct ImageProcParam {
  uint32_t nWidth; /* in: the source's size in pixels */
  uint32_t nHeight;
  uint32_t enSrcPixelType; /* in: a PixelType */
  const void* pSrcBuf;     /* in */
  uint32_t nSrcBufLen;     /* in: bytes at pSrcBuf */
  uint32_t nDstWidth;      /* out: the result's size in pixels */
  uint32_t nDstHeight;
  uint32_t enDstPixelType; /* out: a PixelType */
  void* pDstBuf;           /* in: receives the result */
  uint32_t nDstBufSize;    /* in: bytes of room at pDstBuf */
  uint32_t nDstLen;        /* out: bytes written, or needed if pDstBuf is too small */
  uint32_t nReserved[8];
} ImageProcParam;

/* ---- Parameter values ------------------------------------------------------------------------ */

/* ZR_ISP_GetValue fills the block of the parameter's type. ZR_ISP_SetValue takes an int32_t for an
 * Integer, a Boolean or an Enumeration, a float, a terminated text, or an array's whole block. */

typedef struct ParamValueInteger {
  int32_t CurValue;
  int32_t DefaultValue;
  int32_t MinValue;
  int32_t MaxValue;
  uint32_t nReserved[4];
} ParamValueInteger;

typedef struct ParamValueBoolean {
  int32_t CurValue;
  int32_t DefaultValue;
  uint32_t nReserved[4];
} ParamValueBoolean;

typedef struct ParamValueFloat {
  float CurValue;
  float DefaultValue; /* Always 0. */
  float MinValue;
  float MaxValue;
  uint32_t nReserved[5];
} ParamValueFloat;

typedef struct ParamValueString {
  char CurValue[1024]; /* The name of a file, terminated. */
  char szReserved[1024];
  uint32_t nReserved[4];
} ParamValueString;

typedef struct ParamValueEnum {
  int32_t CurValue;
  int32_t DefaultValue;
  uint32_t EntryCount;
  int32_t Entries[68];
} ParamValueEnum;

typedef struct ParamValueIntArray {
  uint32_t Length; /* As it was written: it can exceed 64. */
  int32_t Values[64];
  int32_t MinValue;
  int32_t MaxValue;
  uint32_t nReserved[4];
} ParamValueIntArray;

typedef struct ParamValueFloatArray {
  uint32_t Length; /* As it was written: it can exceed 64. */
  float Values[64];
  float MinValue;
  float MaxValue;
  uint32_t nReserved[4];
} ParamValueFloatArray;

/* ---- Noise estimation and noise profiles ----------------------------------------------------- */

/* The block of ZR_ISP_PRC_NOISE_ESTIMATE_INIT. It says how many images will follow, 1 to 20. */
typedef struct NoiseEstInitParam {
  uint32_t enPixelType; /* in: the PixelType of those images */
  float fGainMin;       /* in: their lowest gain */
  float fGainMax;       /* in: their highest gain */
  float fGainStep;      /* in: from one gain to the next */
  int32_t nGainCount;   /* in: their number, or 0 to take it from the three values above */
} NoiseEstInitParam;

/* A rectangle of at least 8 x 8 pixels within the image. */
typedef struct ZRQISP_DENOISE_ROI {
  int32_t x; /* The top left pixel. */
  int32_t y;
  int32_t width;
  int32_t height;
} ZRQISP_DENOISE_ROI;

/* The block of ZR_ISP_PRC_NOISE_ESTIMATE. Every image of a run gets the same two profile buffers.
 */
typedef struct NoiseEstParam {
  uint32_t nWidth; /* in: the image's size in pixels */
  uint32_t nHeight;
  uint32_t enPixelType;           /* in: a PixelType */
  const void* pSrcBuf;            /* in */
  uint32_t nSrcBufLen;            /* in: bytes at pSrcBuf */
  float fGain;                    /* in: the gain at which the image was taken */
  const ZRQISP_DENOISE_ROI* pRoi; /* in: what to measure */
  int32_t nRoiCount;              /* in: rectangles at pRoi, or 0 for the whole image */
  uint32_t out_flag;              /* out: 1 if this image has completed the profiles */
  void* pNoiseProfile;            /* in: the profile that is being built */
  uint32_t nNoiseProfileSize;     /* in: bytes of room there */
  uint32_t nNoiseProfileLen;      /* out: its bytes once complete, or needed if too small */
  void* pUSBNoiseProfile;         /* in: the compact profile that is being built */
  uint32_t nUSBNoiseProfileSize;  /* in: bytes of room there; out: bytes needed if too small */
  uint32_t nUSBNoiseProfileLen;   /* out: its bytes once complete */
} NoiseEstParam;

/* The block of ZR_ISP_PRC_NOISE_PROFILE_PARSE. */
typedef struct NoiseProfileParseParam {
  const void* pNoiseProfile; /* in */
  uint32_t nNoiseProfileLen; /* in: bytes at pNoiseProfile */
  uint32_t nTag;             /* out: 0x111 in the profiles of this library */
  uint32_t nReserved0;
  uint32_t nWidth; /* out: the size of the images that were measured */
  uint32_t nHeight;
  uint32_t enPixelType; /* out: their PixelType; unchanged if their format has none */
  uint32_t nKind;       /* out: 1 noise tables, 2 one value for each level, 3 neither */
  uint32_t nChannels;   /* out */
  uint32_t nLevels;     /* out: the number of gains */
  /* out: the addresses of the sections within pNoiseProfile */
  uint64_t pGains;      /* float [20] */
  uint64_t pValues;     /* int32_t [channel][20] */
  uint64_t pGainParams; /* int32_t [20][8] */
  uint64_t pTableLens;  /* int32_t [channel][20] */
  uint64_t pTableA;     /* int32_t [channel][20][256] */
  uint64_t pTableB;     /* int32_t [channel][20][256] */
  uint32_t nReserved1[2];
} NoiseProfileParseParam;

/* The DeviceType of the compact profile, which USB cameras keep. Any other means a full profile. */
#define ZR_ISP_DEVICE_USB 1u

/* The block of ZR_ISP_PRC_NOISE_PROFILE_TRANS. */
typedef struct NoiseProfileTransParam {
  uint32_t DeviceType;           /* in: the form of both profiles */
  const void* pSrcNoiseProfile;  /* in */
  uint32_t nNoiseProfileLen;     /* in: bytes at pSrcNoiseProfile */
  uint32_t nSrcDataBit;          /* in: the source's bit depth: 8, 10, 12 or 16 */
  uint32_t nDstDataBit;          /* in: the result's */
  void* pDstNoiseProfile;        /* in: receives the result */
  uint32_t nDstNoiseProfileSize; /* in: bytes of room there */
  uint32_t nDstNoiseProfileLen;  /* out: bytes written, or needed if too small */
} NoiseProfileTransParam;

/* The block of ZR_ISP_PRC_CURVE_TO_PROFILE. */
typedef struct Curve2ProfileParam {
  uint32_t DeviceType;           /* in: the form of the result */
  const void* pNoiseCurve;       /* in: 256 int32_t; for RGB8 three such curves */
  uint32_t nNoiseCurveLen;       /* in: bytes at pNoiseCurve */
  uint32_t enPixelType;          /* in: the PixelType that the curve belongs to */
  uint32_t nSrcDataBit;          /* in: the curve's bit depth: 8, 10, 12 or 16 */
  uint32_t nDstDataBit;          /* in: the result's */
  void* pDstNoiseProfile;        /* in: receives the result */
  uint32_t nDstNoiseProfileSize; /* in: bytes of room there; either form needs a full profile's */
  uint32_t nDstNoiseProfileLen;  /* out: bytes written, or needed if too small */
} Curve2ProfileParam;

/* ---- Colour calibration ---------------------------------------------------------------------- */

/* A list of patches holds red, green and blue of each patch in turn. Fields marked "out" are
 * written on success only. */

/* A quantised colour matrix, as "CCMat", "CCMScale" and "CCMType" take it. */
typedef struct ColorMatrix {
  int32_t nCCMat[9]; /* Row by row, for the order red, green, blue. */
  int32_t nScale;    /* The divisor of nCCMat, a power of two. */
  int32_t enType;    /* 0 for none, 2 for a quantised matrix. */
} ColorMatrix;

/* The gamma with which reference patches are encoded. */
typedef struct ColorGamma {
  const uint16_t* pCurve; /* For type 2: one entry for each value of a sample. */
  float fGammaValue;      /* For type 1: the exponent. */
  int32_t enGammaType;    /* 0 none, 1 exponent, 2 curve, 3 sRGB. */
  uint32_t nCurveLen;     /* For type 2: bytes at pCurve. */
  uint32_t nReserved[6];
} ColorGamma;

/* The block of ZR_ISP_PRC_WHITE_BALANCE_CALIB. */
typedef struct WbCalibParam {
  const uint8_t* pMeasured;  /* in: patches, with no sample of 0 */
  const uint8_t* pReference; /* in: patches; needed for enCalibType 1 only */
  int32_t nPatchesNum;       /* in */
  int32_t enCalibType;       /* in: 0 makes the patches grey, 1 makes them their references */
  int32_t enCalibMethod;     /* in: 0 for the mean of the ratios, 1 for least squares */
  int32_t nCalibScale;       /* in: the result's scale */
  ColorMatrix stGains;       /* out: the gains lie on the diagonal */
} WbCalibParam;

/* The block of ZR_ISP_PRC_CCM_CALIB. */
typedef struct CcmCalibParam {
  ColorGamma stGamma;        /* in */
  const uint8_t* pMeasured;  /* in: patches, linear */
  const uint8_t* pReference; /* in: patches */
  const float* pWeights;     /* in: one for each patch */
  int32_t bKeepWhiteBalance; /* in: unless 0, each row of the matrix sums to 1 */
  int32_t nPatchesNum;       /* in: 7 to 500 */
  int32_t nScale;            /* in: the result's scale, a power of two */
  uint32_t nReserved0[2];
  ColorMatrix stMatrix; /* out: without the exposure factor that the fit has found */
  uint32_t nReserved1[32];
  uint8_t* pCorrected; /* in: receives the measured patches after the matrix and that factor */
  float* pErrors;      /* in: receives the colour error of each of those */
  int32_t nResultNum;  /* out: the number of patches */
} CcmCalibParam;

/* The block of ZR_ISP_PRC_CCM_SATURATION. */
typedef struct CcmSaturationParam {
  ColorMatrix stSource; /* in */
  uint32_t nReserved[32];
  float fSaturation;    /* in: 0 to 2; 1 keeps the matrix */
  ColorMatrix stResult; /* out */
} CcmSaturationParam;

/* The block of ZR_ISP_PRC_CLUT_CALIB. */
typedef struct ClutCalibParam {
  const int32_t* pMeasured;  /* in: patches, linear */
  const int32_t* pReference; /* in: patches */
  int32_t nPatchesNum;       /* in: 1 to 500, and at most N * N * N */
  int32_t nBitDepth;         /* in: of the patches: 8, 10 or 12 */
  int32_t nCLUTScale;        /* in: the node value of full scale */
  int32_t nCLUTSize;         /* in: nodes on each axis, N: 2 to 17 */
  ColorGamma stGamma;        /* in */
  int32_t* pTable;           /* in: receives the 3 * N * N * N values of a "CLUT" file */
  int32_t nResultScale;      /* out: the table's "CLUTScale" */
  int32_t nResultSize;       /* out: the table's "CLUTSize" */
  uint32_t nReserved0[9];
  int32_t* pFitted; /* in: receives the measured patches after the table */
  float* pErrors; /* in: receives the distance of each from its linear reference, in full scales */
  uint32_t nReserved1;
} ClutCalibParam;

/* The block of ZR_ISP_PRC_SIX_AXIS_CALIB. */
typedef struct SixAxisCalibParam {
  const uint8_t* pMeasured;  /* in: patches */
  const uint8_t* pReference; /* in: patches */
  int32_t nPatchesNum;       /* in: 1 to 1000 */
  uint8_t bEnable;           /* out: the value for "SixAxisEnable" */
  uint8_t nReserved[3];
  float fAxes[6][2]; /* out: Tonal and Saturation of red, green, blue, cyan, magenta, yellow */
} SixAxisCalibParam;

/* The block of ZR_ISP_PRC_COLOR_ERROR. */
typedef struct ColorErrorParam {
  const uint8_t* pMeasured;  /* in: patches */
  const uint8_t* pReference; /* in: patches */
  int32_t nPatchesNum;       /* in */
  int32_t bSRGB;             /* in: 1 if the patches are sRGB-encoded, else they are linear */
  float* pErrors;            /* in: receives the CIEDE2000 difference of each patch */
} ColorErrorParam;

/* A rectangle of an image, in pixels. */
typedef struct ColorRegion {
  int32_t nX;
  int32_t nY;
  int32_t nWidth;
  int32_t nHeight;
} ColorRegion;

/* The block of ZR_ISP_PRC_RGB_STATISTICS. */
typedef struct RgbStatisticsParam {
  uint32_t nWidth; /* in: the image's size in pixels */
  uint32_t nHeight;
  uint32_t enPixelType;  /* in: ZR_PIXEL_RGB8 or ZR_PIXEL_BGR8 */
  const void* pImageBuf; /* in: the whole image */
  uint32_t nReserved0[9];
  const ColorRegion* pRegions; /* in: none empty, all inside the image */
  int32_t nRegionNum;          /* in */
  int32_t enMethod;            /* in: 0 for the median, 1 for the mean */
  uint8_t* pColors;            /* in: receives one pixel for each region */
  uint32_t nReserved1;
  int32_t nResultNum; /* out: the number of regions */
} RgbStatisticsParam;

/* The block of ZR_ISP_PRC_EXPOSURE_RECOMMEND. */
typedef struct ExposureRecommendParam {
  uint8_t nBrightness; /* in: the mean level of an image */
  uint8_t nReserved[3];
  int32_t nExposure;    /* in: the exposure time of that image */
  float fBrightness;    /* out: nBrightness / 255 */
  int32_t nRecommended; /* out: the time for 60 % of full scale, from 10 to 1000000 */
} ExposureRecommendParam;

/* A matrix of a merge, row by row. */
typedef struct ColorMergeMatrix {
  union {
    float fCCMat[9];   /* In the operands, and in both results if stA2.nScale is 1. */
    int32_t nCCMat[9]; /* Otherwise in the results. */
  } unMatrix;
  int32_t nScale; /* The divisor of a result's nCCMat. */
  int32_t enType; /* 2 in a result. */
  uint32_t nReserved[32];
} ColorMergeMatrix;

/* The block of ZR_ISP_PRC_COLOR_PARAMS_MERGE. */
typedef struct ColorParamsMergeParam {
  ColorMergeMatrix stA1;        /* in: with the scale of the first result */
  ColorMergeMatrix stB1;        /* in */
  ColorMergeMatrix stA2;        /* in: with the scale of the second result */
  ColorMergeMatrix stB2;        /* in */
  ColorMergeMatrix stResult[2]; /* out: the products B1 * A1 and B2 * A2 */
} ColorParamsMergeParam;

/* ---- Tone tables ----------------------------------------------------------------------------- */

/* The block of ZR_ISP_PRC_LUT_GEN. */
typedef struct LutGenParam {
  float Gamma;          /* in: the curve's exponent, at least FLT_EPSILON */
  float Contrast;       /* in: -1 to 1, for a slope of 1 to 89 degrees */
  float Lum;            /* in: -1 (black) to 1 (white) */
  uint32_t enPixelType; /* in: a PixelType, whose bit depth the table is for */
  void* pLutBuf;        /* in: receives the table */
  uint32_t nLutBufSize; /* in: bytes of room at pLutBuf */
  uint32_t nLutLen;     /* out: bytes written, or needed if pLutBuf is too small */
} LutGenParam;

/* ---- Lens-shading calibration ---------------------------------------------------------------- */

/* The block of ZR_ISP_PRC_LSC_CALIB. */
typedef struct LscCalibParam {
  uint32_t nWidth; /* in: the size of an image of a flat, evenly lit scene */
  uint32_t nHeight;
  uint32_t enSrcPixelType; /* in: a mono or Bayer PixelType */
  const void* pSrcBuf;     /* in */
  uint32_t nSrcBufLen;     /* in: bytes at pSrcBuf */
  uint16_t* pCalibBuf;     /* in: receives a gain for each pixel; saved as it is, the gain map */
  uint32_t nCalibBufSize;  /* in: bytes of room at pCalibBuf */
  uint32_t nCalibBufLen;   /* out: bytes written */
  uint32_t nSecNumW;       /* in: about how many sections are measured across */
  uint32_t nSecNumH;       /* in: and down */
  uint32_t nReserved[8];
} LscCalibParam;

/* ---- Functions ------------------------------------------------------------------------------- */

/* The library's version, a byte for each field: 0x02000001 is 2.0.0.1. */
ZR_ISP_API uint32_t ZR_ISP_GetVersion(void);

/* Creates a handle for one ZR_ISP_TYPE. For ZR_ISP_TYPE_PIPELINE, strCameraID is the path of a
 * configuration file, or "model;serial" for the file in that camera's tuning folder; otherwise it
 * only appears in the log and may be null. *phHandle is written on success only. A handle is an
 * opaque value, not an address, and no two handles of a process are equal: once destroyed, a
 * handle is refused with ZR_ISP_E_HANDLE for good. */
ZR_ISP_API ZR_ISP_STATUS ZR_ISP_CreateHandle(void** phHandle, const char* strCameraID,
                                             uint32_t enISPType, const InitInfo* pstInfo);

/* Releases a handle, after any call that is running on it. */
ZR_ISP_API ZR_ISP_STATUS ZR_ISP_DestroyHandle(void* hHandle);

/* Reads the parameter strKey into the ParamValue block of its type. Not for pipelines. */
ZR_ISP_API ZR_ISP_STATUS ZR_ISP_GetValue(void* hHandle, const char* strKey, void* pstValue,
                                         uint32_t nValueSize);

/* Stores the parameter strKey. Its range is checked by the next request. Not for pipelines. A
 * number is the first 4 bytes of pstValue; a text must end, with its 0, within the first
 * nValueSize bytes and within 1024. */
ZR_ISP_API ZR_ISP_STATUS ZR_ISP_SetValue(void* hHandle, const char* strKey, const void* pstValue,
                                         uint32_t nValueSize);

/* Runs one request of a ZR_ISP_PRC_TYPE on its block, and returns when it is done. */
ZR_ISP_API ZR_ISP_STATUS ZR_ISP_Process(void* hHandle, uint32_t enPrcType, void* pstParam,
                                        uint32_t nParamSize);

#ifdef __cplusplus
}
#endif

#endif /* ZR_ISP_CONTROL_H_ */
