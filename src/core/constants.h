// Numeric constants of the library.
//
// Many of the library's constants are single-precision values widened to
// double; results that users compare (file bytes, label positions) depend on
// the exact widened value, so they are spelled through f32() and never as the
// nearby double literal.
#pragma once

#include "talvek.h"  // the version macros

namespace talvek {

// The value a single-precision variable holds for v, as a double.
constexpr double f32(double v) { return static_cast<double>(static_cast<float>(v)); }

// Library version as reported by getver and written into file heads: the
// major and minor number of the version of the build (TALVEK_VERSION_*),
// written with one decimal; the patch level (qqpatl) follows it in the
// end-of-run protocol as a point and two characters.
static_assert(TALVEK_VERSION_MINOR >= 0 && TALVEK_VERSION_MINOR <= 9,
              "the version is written with one decimal");
static_assert(TALVEK_VERSION_PATCH >= 0 && TALVEK_VERSION_PATCH <= 99,
              "the patch level is written with two characters");
#define TALVEK_TEXT_OF(x) #x
#define TALVEK_NUMBER_TEXT(x) TALVEK_TEXT_OF(x)
constexpr double kVersion = (TALVEK_VERSION_MAJOR * 10 + TALVEK_VERSION_MINOR) / 10.0;
constexpr const char* kVersionText =
    TALVEK_NUMBER_TEXT(TALVEK_VERSION_MAJOR) "." TALVEK_NUMBER_TEXT(TALVEK_VERSION_MINOR);
#undef TALVEK_NUMBER_TEXT
#undef TALVEK_TEXT_OF
// The producer entry of the PDF information object carries an older number.
constexpr double kPdfProducerVersion = 10.5;
constexpr const char* kPdfProducerText = "10.5";

// Angles.
constexpr double kPi = f32(3.14159265358979323846);          // 3.1415927410125732
constexpr double kTwoPi = f32(6.28318530717958647692);       // 6.2831854820251465
constexpr double kDegToRad = 0.01745329277777778;             // xdeg, qqrad
constexpr double kDegToRadExact = 0.017453292522222223;       // 3.141592654 / 180
constexpr double kTwoPiUpper = 6.283195482024894;             // 2 pi + single 1e-5
constexpr double kAngleLowTol = -f32(1e-5);                   // -9.999999747378752e-6
constexpr double kTwoPiFloat = 6.283185005187988;             // arc end wrap

// Smallest magnitude treated as non-zero.
constexpr double kEps = 1e-35;

// Positions, lengths and page sizes in plot units that settings store are
// kept within +-10^7 (a kilometre, far beyond any page), so that the sums of
// a few of them that place things on the page stay in the int range.
constexpr int kGeomLimit = 10000000;

// Default page (DA4L) in plot units.
constexpr double kPageWidth = 2969.0;
constexpr double kPageHeight = 2099.0;

// Unit factors of `units`.
constexpr double kUnitInch = f32(2.54);                       // 2.5399999618530273
constexpr double kUnitPoint = f32(0.352778);                  // 0.35277798771858215
constexpr double kUnitTwip = f32(0.176389);                   // 0.17638899385929108

// Device scales.
constexpr double kWmfScale = f32(1440.0 / 254.0);             // 5.6692914962768555
constexpr double kCgmInchScale = f32(5.08);                   // 5.0799999237060547
constexpr double kPsPointsPerUnit = 72.0 / 254.0;             // 0.28346456692913385
constexpr double kZbufPsFactor = 36.0 / 254.0;                // 0.14173228346456693

// Tolerances held in single precision.
constexpr double kTol1e3 = f32(0.001);                        // 0.0010000000474974513
constexpr double kTol1e4 = f32(1e-4);                         // 9.999999747378752e-05
constexpr double kTol1e6 = f32(1e-6);                         // 9.999999974752427e-07
constexpr double kTol1e7 = f32(1e-7);                         // 1.0000000116860974e-07
constexpr double kColourLow = -f32(0.001);                    // -0.0010000000474974513
constexpr double kColourHigh = f32(1.001);                    // 1.0010000467300415
constexpr double kHsvLow = -f32(1e-4);                        // -9.999999747378752e-05
constexpr double kHueHigh = 360.0000999999975;
constexpr double kHsvHigh = 1.0000999999974738;
constexpr double kRgbHsvHigh = f32(1.0001);                   // 1.000100016593933
constexpr double kUnitCircleTol = f32(1.000001);              // 1.0000009536743164

// Text and formula factors.
constexpr double kExpShift = f32(0.6);                        // 0.6000000238418579
constexpr double kExpSize = f32(0.8);                         // 0.800000011920929
constexpr double kItalicDivisor = f32(3.732);                 // 3.7320001125335693
constexpr double kFixedCellFactor = f32(1.4);                 // 1.399999976158142
constexpr double kFixedSpacing = f32(0.7);                    // 0.699999988079071

// Hatching line spacing factors.
constexpr double kHatchSpacing = f32(0.99999);                // 0.9999899864196777
constexpr double kHatchSpacingWmf = f32(0.39999);             // 0.3999899923801422
constexpr double kMapHatchSpacing = f32(0.9999);              // 0.9998999834060669

// Map projections.
constexpr double kMercatorPole = f32(89.99);                  // 89.98999786376953
constexpr double kConicLimit = f32(179.99);                   // 179.99000549316406
constexpr double kAzimuthalLonMax = f32(179.9);               // 179.89999389648438

// 3-D view defaults.
constexpr double kViewHalfAngle = f32(0.2449787);             // 0.24497869610786438
constexpr double kSymbol3dSize = f32(0.08);                   // 0.07999999821186066
constexpr double kTube3dSize = f32(0.04);                     // 0.03999999910593033

}  // namespace talvek
