/*
 * talvek: scientific plotting library.
 *
 * The public routines. A program chooses an output format (metafl), starts
 * a plot (tlvini), draws and ends the plot (tlvfin). Every routine finds the
 * calling thread's plot context itself; failures are reported as numbered
 * warnings on the console or in the error file and never stop the run.
 *
 * Integers are 32-bit, coordinates doubles (or integer plot coordinates in
 * the older routines), texts null-terminated byte strings that the library
 * reads and does not keep, arrays pointers with an explicit count.
 *
 * A comment documents the prototypes that follow it up to the next blank
 * line or comment; the docstrings of the Python module are made from it.
 */
#ifndef TALVEK_H
#define TALVEK_H

#include <stdio.h>

#include "talvek_version.h"

/* The routines below are the library's interface and the only names that
   the shared library exports; it is built with every other name hidden. */
#if defined(__GNUC__)
#pragma GCC visibility push(default)
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Threads and the context ------------------------------------------ */

/* Thread mode: each of at most n threads (1..100000) gets a context of its own. */
void thrini(int n);
/* Ends thread mode and frees the contexts of all threads. */
void thrfin(void);
/* Frees the calling thread's context (only outside a plot). */
void delglb(void);

/* ---- Messages ---------------------------------------------------------- */

/* Where warnings go: "CONS", "FILE" (a new error file) or "APPE". */
void errdev(const char *option);
/* Name of the error file (default talvek.err). */
void errfil(const char *name);
/* Switches "WARN", "CHEC", "PROT" or "ALL" to "OFF" or "ON" ("FILE" for PROT). */
void errmod(const char *key, const char *mode);
/* Message output: null switches all messages off, stdout is the console,
   any other stream receives the message lines. */
void unit(FILE *stream);

/* ---- Text and numbers -------------------------------------------------- */

/* Upper-cases a..z in place. */
void upstr(char *text);
/* Length without trailing blanks. */
int trmlen(const char *text);
/* Writes x with ndig decimals into buffer (at least 80 bytes); returns the
   length of the text. */
int fcha(double x, int ndig, char *buffer);

/* ---- Dates ------------------------------------------------------------- */

void basdat(int day, int month, int year);
/* Days from the base date to the date. */
int incdat(int day, int month, int year);
/* The date n days after the base date. */
void trfdat(int n, int *day, int *month, int *year);
/* Weekday 1 (Monday) .. 7 (Sunday); 0 for an invalid date. */
int nwkday(int day, int month, int year);

/* ---- Numeric utilities ------------------------------------------------ */

/* Bit fields of 16-bit (bitsi2) and 32-bit (bitsi4) words, bit 0 the most
   significant: the nbits bits that start at bit ipos of input are placed at
   bit opos and ORed into output; returns the result. */
int bitsi2(int nbits, int input, int ipos, int output, int opos);
int bitsi4(int nbits, int input, int ipos, int output, int opos);
/* Number of characters of the decimal text of n (a minus sign included). */
int intlen(int n);
/* n as decimal text into text (at least 12 bytes); returns its length. */
int intcha(int n, char *text);
/* Distinct values of x[n] ascending into xh, their counts into yh (both of
   n elements), their number into nh. */
void histog(const double *x, int n, double *xh, double *yh, int *nh);
/* Gridding of the scattered points (x, y, z)[n] onto the nx x ny matrix
   zmat over the axis range, by inverse distance weighting over the
   neighbourhood of mdfmat; nodes without a point near them get zval.
   imat and wmat (nx x ny each) receive the point counts (-1 for an exact
   hit) and the sums of weights. Matrices are stored row by row: element
   (i, j) at i * ny + j. */
void getmat(const double *x, const double *y, const double *z, int n, double *zmat, int nx, int ny,
            double zval, int *imat, double *wmat);
/* Bilinear resampling of the nx x ny matrix z to the nx2 x ny2 matrix z2. */
void trfmat(const double *z, int nx, int ny, double *z2, int nx2, int ny2);
/* In-place conversions of n values from one system to another: angles
   "DEGR" / "RADI"; 2-D "RECT" / "POLA" (angle, radius); 3-D "RECT" /
   "SPHE" (longitude, latitude, radius) / "CYLI" (angle, distance,
   height). Angles produced are in degrees. */
void trfco1(double *x, int n, const char *from, const char *to);
void trfco2(double *x, double *y, int n, const char *from, const char *to);
void trfco3(double *x, double *y, double *z, int n, const char *from, const char *to);
/* Clips the closed polygon (x, y)[n] at the edge "TOP" (keeps y <= xv),
   "LEFT" (x >= xv), "BOTT" (y >= xv) or "RIGH" (x <= xv) into (xout,
   yout) of nmax points; returns the number of points written (0 when they
   do not fit). */
int polclp(const double *x, const double *y, int n, double *xout, double *yout, int nmax, double xv,
           const char *edge);

/* ---- Fits -------------------------------------------------------------- */

/* Least-squares line y = a x + b with correlation r; mode "NONE", "ALL"
   (draws the points and the line) or "LINE" (draws the line). */
void linfit(const double *x, const double *y, int n, double *a, double *b, double *r,
            const char *mode);

/* ---- Start and end of a plot ------------------------------------------- */

/* Output format: "VAZA" (default), "PS", "EPS", "PDF", "SVG", ... */
void metafl(const char *format);
/* Starts a plot. */
void tlvini(void);
/* Ends a plot: writes and closes the plot file, prints the protocol. */
void tlvfin(void);
/* Unit of sizes: "CM", "INCH", "POIN" or "TWIP". */
void units(const char *unit);
/* Clears the page of a screen or raster output. */
void erase(void);
/* Library version. */
double getver(void);
/* Data folder ("NONE" switches it off again). */
void tlvenv(const char *folder);
/* Hands the last plot file to a driver program ("NONE" with "DELE" deletes it). */
void symfil(const char *device, const char *status);
/* Restores the defaults of one setting routine, or of all with "ALL". */
void reset(const char *name);
/* Restarts the attribute cycling of curves. */
void resatt(void);

/* ---- Plot files -------------------------------------------------------- */

void setfil(const char *name);
/* Existing files: "COUN" (numbered name), "DELE", "BREA" (refuse), "VERS". */
void filmod(const char *mode);
/* "SEPA", "NUMB", "DIGI" or "SCAL" options of file names and inclusion. */
void filopt(const char *value, const char *option);

void filbox(int x, int y, int width, int height);
void filwin(int x, int y, int width, int height);
void filclr(const char *mode);
/* Kind of a file from its contents (1 BMP ... 12 placeable WMF, 0 unknown, -1 unreadable). */
int filtyp(const char *name);
/* Picture size of an image file; returns its kind 1..5, 0 or -1. */
int filsiz(const char *name, int *width, int *height);

/* ---- Page -------------------------------------------------------------- */

void setpag(const char *format);
void page(int nx, int ny);
void pagmod(const char *mode);
void pagorg(const char *origin);
void origin(int nx, int ny);
void sclfac(double factor);
void sclmod(const char *mode);
void scrmod(const char *mode);
void newpag(void);

/* ---- Output options ---------------------------------------------------- */

void bmpmod(int n, const char *unit, const char *option);
void pngmod(const char *value, const char *option);
void gifmod(const char *value, const char *option);
void hpgmod(const char *value, const char *option);
void bufmod(const char *value, const char *option);
void cgmver(int version);
void cgmbgd(double r, double g, double b);
void cgmpic(const char *name);
void hwmode(const char *value, const char *option);
void hworig(int nx, int ny);
void hwpage(int nw, int nh);
void hwscal(double factor);
void psmode(const char *mode);
void psmeta(const char *text, const char *option);
void imgfmt(const char *format);
void imgmod(const char *mode);
void imgbox(int nx, int ny, int nw, int nh);
void imgclp(int nx, int ny, int nw, int nh);
void imgsiz(int nw, int nh);
void imgtpr(int colour);
void setxid(int id, const char *kind);

/* ---- Image mode, picture export and transparency ------------------------ */

/* Image mode: between imgini and imgfin single pixels, rows and blocks of
   the picture are read and written in pixel coordinates (origin top left).
   On PostScript and PDF pages imgini makes a true-colour picture that
   imgfin places on the page as one image. Data is one colour index per
   pixel, or R, G, B bytes after imgmod("RGB"); blocks go downwards, or
   upwards after imgmod("BOT"). */
void imgini(void);
void imgfin(void);
void wpixel(int nx, int ny, int colour);
void wpixls(const unsigned char *data, int nx, int ny, int nw, int nh);
void wpxrow(const unsigned char *data, int nx, int ny, int n);
/* The colour of a pixel: an index, or 0x01BBGGRR after imgmod("RGB");
   left unset outside the picture (warning 58). */
void rpixel(int nx, int ny, int *colour);

void rpixls(char *data, int nx, int ny, int nw, int nh);
void rpxrow(char *data, int nx, int ny, int n);
/* The picture of a raster output written while the plot goes on: expimg
   with "TIFF", "IMAG", "PDF", "PNG", "PPM", "BMP", "GIF" or "PS". */
void expimg(const char *file, const char *format);
void rtiff(const char *file);
void rpng(const char *file);
void rppm(const char *file);
void rbmp(const char *file);
void rgif(const char *file);
/* The whole picture of a raster output saved as an IMAG file, and loaded
   back into the picture. */
void rimage(const char *file);
void wimage(const char *file);
/* TIFF resolution ("RESO", unit "INCH" or "CM"); origin and part of a TIFF
   file shown by wtiff. */
void tifmod(int n, const char *unit, const char *key);
void tiforg(int nx, int ny);
void tifwin(int nx, int ny, int nw, int nh);
/* Transparency of true-colour raster output: tprval sets the opacity
   (0..1), tprini ... tprfin draw a group into a layer that is composited
   onto the picture at its end, tprmod sets "NOAU"/"AUTO" ("FIGU") and
   "OPAQ"/"NOOP" ("BACK"). */
void tprini(void);
void tprfin(void);
void tprmod(const char *mode, const char *key);
void tprval(double x);

/* ---- Lines ------------------------------------------------------------- */

/* Line between two points of the page (plot units). */
void line(int nx1, int ny1, int nx2, int ny2);
/* Frame of the page. */
void pagera(void);
/* Flushes buffered output. */
void sendbf(void);
void winupd(void);
/* Built-in line styles 0..7 and their shortcuts. */
void lintyp(int n);
void solid(void);
void dot(void);
void dash(void);
void chndsh(void);
void chndot(void);
void dashm(void);
void dotl(void);
void dashl(void);
/* User dash pattern of n (1..10) element lengths in plot units. */
void myline(const int *elements, int n);
/* Colours of the dashes of a dashed line. */
void linclr(const int *colours, int n);

void lincyc(int index, int style);
void linesp(double factor);
void linmod(const char *onoff, const char *mode);
void linwid(int width);
void penwid(double width);
void lncap(const char *cap);
void lnjoin(const char *join);
void lnmlt(double limit);

/* ---- Colours ----------------------------------------------------------- */

/* Colour table: "SMAL", "RAIN", "SPEC", "GREY", "RRAI", "RSPE", "RGRE", "VGA", "TEMP". */
void setvlt(const char *kind);
/* Named colour: "WHIT", "RED", ..., "FORE", "BACK", "GRAY", "HALF". */
void color(const char *name);

void colran(int first, int last);
void clrcyc(int index, int colour);
void clrmod(const char *mode);
/* Saves ("SAVE") or loads ("LOAD") the colour table. */
void vltfil(const char *name, const char *mode);
/* Explicit colour value of components 0..1 (-1 outside 0..1). */
int intrgb(double r, double g, double b);
/* Nearest colour-table index. */
int indrgb(double r, double g, double b);

void setrgb(double r, double g, double b);
void setclr(int colour);
void setind(int index, double r, double g, double b);
void myvlt(const double *r, const double *g, const double *b, int n);
void revscr(void);
void hsvrgb(double h, double s, double v, double *r, double *g, double *b);
void rgbhsv(double r, double g, double b, double *h, double *s, double *v);
/* Device keyword in use. */
const char *getmfl(void);

/* ---- Figures, symbols and patterns ------------------------------------- */

/* Polygon of n integer page points: outline and fill by the area mode. */
void areaf(const int *nx, const int *ny, int n);
/* Marker symbol n (0..23) centred at a page point. */
void symbol(int n, int nx, int ny);
/* Arc or ellipse with half axes r1, r2 from start to end degrees, turned
   by rotation degrees. */
void arcell(int nx, int ny, int r1, int r2, double start, double end, double rotation);

void circle(int nx, int ny, int nr);
/* Centre and radius of the circle through three points. */
void circ3p(double x1, double y1, double x2, double y2, double x3, double y3, double *xm, double *ym,
            double *r);
/* Step length of arcs in plot units (1..10000). */
void circsp(int n);
/* Outlined (and filled by the area mode) rectangle. */
void rectan(int nx, int ny, int nw, int nh);
/* Rectangle filled in a colour value. */
void recfll(int nx, int ny, int nw, int nh, int colour);
/* Filled rectangle of nb x nh centred at a page point. */
void point(int nx, int ny, int nb, int nh, int colour);
/* Filled ring sector between radii nr1 and nr2 from a1 to a2 degrees. */
void sector(int nx, int ny, int nr1, int nr2, double a1, double a2, int colour);
/* np points of the Bezier curve of n (2..21) control points. */
void bezier(const double *x, const double *y, int n, double *xp, double *yp, int np);
/* Fills the page with a colour. */
void pagfll(int colour);
/* Shading pattern: a number 0..17 of the table, or a pattern code
   angle * 1000 + type * 100 + density * 10 + cross. */
void shdpat(int n);
void mypat(int angle, int type, int density, int cross);
/* Factor of the hatch spacing of patterns (> 0). */
void shdfac(double factor);
/* Characters of outline fonts (and TrueType fonts) are drawn filled. */
void shdcha(void);

void patcyc(int index, int pattern);
/* No outlines of filled areas. */
void noarln(void);
/* ---- Character codes, stroke fonts and alphabets ----------------------- */

/* Encoding of texts: "STAN", "ISO1", "ISO2", "ISO3", "ISO5", "KOI8", "UTF8"
   or "ISO7". */
void chacod(const char *option);
/* Shift character of national letters for "GERM", "DANI", "SPAN", "FREN",
   "ACUT", "GRAV", "CIRC" or "TURK" (the first character of the text). */
void eushft(const char *option, const char *character);
/* Writes n code points as UTF-8 into buffer (nmax bytes with the terminating
   zero); returns the bytes written, or -1. */
int intutf(const int *codes, int n, char *buffer, int nmax);
/* Decodes UTF-8 text into at most n code points; returns the count without
   trailing blanks, or -1 / -2 on errors. */
int utfint(const char *text, int *codes, int n);

/* Stroke fonts. */
void tlvalf(void);
void complx(void);
void simplx(void);
void duplx(void);
void triplx(void);
void gothic(void);
void helve(void);
void helves(void);
void helvet(void);
void serif(void);

/* Base alphabet: "STAN", "GREE", "MATH", "ITAL", "SCRI" or "RUSS". */
void basalf(const char *option);
/* Name of the base alphabet ("STANDARD", "GREEK", ...). */
const char *getalf(void);
/* Switches the mixed-alphabet control characters on. */
void mixalf(void);
/* Shift characters of the first slot holding an alphabet; c1 and c2 receive
   one character each (at least 2 bytes); returns the slot 1..6 or 0. */
int gmxalf(const char *option, char *c1, char *c2);
/* Defines shift slot n (1..6): alphabet ("STAN", ..., "RUSS", "INST") with
   its shift-in and shift-out characters. */
void smxalf(const char *option, const char *c1, const char *c2, int n);

/* ---- Text output -------------------------------------------------------- */

/* Plots a string with (nx, ny) as the upper left corner of its first
   character, justified by txtjus; (999, 999) continues after the previous
   string. */
void messag(const char *text, int nx, int ny);
/* Length of a string in plot units (0 for an empty or blank string). */
int nlmess(const char *text);
/* Character height in plot units, 1..10000. */
void height(int n);
/* Text angle in degrees, counter-clockwise. */
void angle(int n);
/* Justification of messag: "LEFT", "CENT", "RIGH" (horizontal) or "TOP",
   "MIDD", "BOTT" (vertical); one call sets one of the two. */
void txtjus(const char *option);
/* Background colour of strings; -1 none. */
void txtbgd(int colour);
/* Character slant in degrees, -60..60. */
void chaang(double a);
/* Additional character spacing in units of the character height. */
void chaspc(double x);
/* Character width factor, 0 < f < 2. */
void chawth(double f);
/* Rotation of symbols in degrees. */
void symrot(double x);
/* Fixed character spacing with a factor > 0. */
void fixspc(double factor);
/* Frame thickness around messages; 0 none. */
void frmess(int n);
/* Page header line: c1, date, time, library version, c2; iopt 1..4 the
   corner (lower left, lower right, upper right, upper left; negative: the
   date month first), idir 0 horizontal, 1 vertical. */
void paghdr(const char *c1, const char *c2, int iopt, int idir);

/* Size factor and baseline shift of exponents and indices. */
void setexp(double x);
void setbas(double x);
/* Control character c of mixed alphabets for "EXP", "IND", "RES", "LEG" or
   "TEX"; newmix takes "^", "_" and "%" for EXP, IND and RES. */
void setmix(const char *c, const char *option);
void newmix(void);
/* Number output: format "FLOA", "EXP", "FEXP", "LOG" or "XEXP"; mode of the
   decimal character ("POIN", "COMM"), group character ("NONE", "SPAC",
   "POIN", "COMM"), sign ("NONE", "SPAC", "PLUS") and digit widths ("NOEQ",
   "EQUA"); number plots x with ndig decimals (-1..100) at a page point,
   nlnumb gives its length in plot units. */
void numfmt(const char *option);
void numode(const char *cdec, const char *cgrp, const char *csign, const char *cequal);
void number(double x, int ndig, int nx, int ny);
int nlnumb(double x, int ndig);

/* ---- Formulas ------------------------------------------------------------ */

/* Formula mode "ON" or "OFF": with it on, every string the text routines
   plot or measure is a formula in a TeX-like syntax ($ math mode, ^ and _
   exponents and indices, braces, commands after the formula control
   character of setmix, a backslash by default). */
void texmod(const char *option);
/* Formula options: "LIMI" (limits above and below the big operators) and
   "ITAL" (letters of math mode in italics) take "ON" or "OFF"; "BRAC"
   (delimiters in the standard or mathematical alphabet) takes "STAN" or
   "VECT". */
void texopt(const char *value, const char *option);
/* Formula values: "EXP" size factor of scripts, "H1BR" and "H2BR" inner and
   outer space of delimiters (units of a fifth of the height), "VBRA" and
   "WBRA" height and width factors of delimiters (> 0), "OPER" factor of the
   space around operator characters. */
void texval(double x, const char *option);

/* ---- Device fonts -------------------------------------------------------- */

/* Selects one of the 35 standard PostScript fonts by name (any case) for
   PostScript, EPS, PDF and SVG output, and the Times fonts for IPE output;
   the standard alphabet is then drawn by the output device. */
void psfont(const char *name);
/* Selects the device's own font: Times-Roman on PostScript, PDF, SVG and
   IPE output, the Windows font "Times New Roman" on WMF and EMF output,
   the stroke font complx elsewhere. */
void hwfont(void);
/* Selects a Windows font by name for WMF and EMF output (screen windows
   too): faces with "Arial", "Courier" or "Times" in their name become that
   face, "Bold" and "Italic" in the name choose the weight and style. The
   font is named in the file, which the reader renders. */
void winfnt(const char *name);
/* X11 fonts: not available on this platform (a warning, nothing selected). */
void x11fnt(const char *name, const char *option);
/* Bitmap font of the family "COMP", "SIMP" or "HELV" for raster output: the
   BDF file of the data folder's fonts folder nearest to the character
   height in pixels. */
void bmpfnt(const char *family);
/* TrueType font file: the name itself, a file of that name in the system's
   font folders, or in the data folder's fonts folder. The standard
   alphabet is drawn as glyph outlines (filled after shdcha). */
void ttfont(const char *file);

/* ---- Axis systems ------------------------------------------------------- */

/* Two-dimensional axis system: lower and upper limit, first label and label
   step of X and Y (exponents of ten on logarithmic axes). */
void graf(double xa, double xe, double xor_, double xstp, double ya, double ye, double yor, double ystp);
/* Ends the axis system. */
void endgrf(void);
/* Axis lengths and the lower left corner (or the origin of crossed axes). */
void axslen(int nx, int ny);
void ax3len(int nx, int ny, int nz);
void axspos(int nx, int ny);
void axsorg(int nx, int ny);
/* "RECT", "CROS" (axes through the origin), "IMPE" or "ADMI". */
void axstyp(const char *option);
/* Scaling "LIN" or "LOG" of the axes named in the axis string ("XY"...). */
void axsscl(const char *option, const char *axes);
void scale(const char *option, const char *axes);
/* Only the lower X and the left Y axis. */
void ax2grf(void);
/* Colour of the "LINE", "TICK", "LABE", "NAME" or "ALL" parts of the axes. */
void axclrs(int colour, const char *option, const char *axes);
/* Labels at the axis ends: "NONE", "NOFI", "NOLA", "NOEN", "ENDS", "FIRS",
   "LAST". */
void axends(const char *option, const char *axes);
/* Background colour of the axis area (-1 none); axsers fills it. */
void axsbgd(int colour);
void axsers(void);
/* Lines x = 0 and y = 0 through the origin. */
void axgit(void);
/* Frame thickness of the axis area and its colour (-1 current colour). */
void frame(int n);
void frmclr(int colour);
/* Frame of the axis area. */
void box2d(void);
/* Parts of lower X, left Y, upper X, right Y axis: "NONE", "LINE", "TICK",
   "LABE", "NAME". */
void setgrf(const char *c1, const char *c2, const char *c3, const char *c4);
/* Margin of the clipping to the axis area. */
void grace(int n);
/* Centres the next axis system; nograf computes it without drawing. */
void center(void);
void nograf(void);
/* No axis lines for the named axes. */
void noline(const char *axes);
/* Non-positive values on logarithmic axes are placed at log10(eps). */
void neglog(double eps);
/* Automatic scaling of the named axes from n values ("RES" ends it). */
void setscl(const double *values, int n, const char *axes);
/* The automatic scaling of the range w1..w2 ("NOEX" or "EXTE" to whole
   labels) of axis "X", "Y" or "Z". */
void gaxpar(double w1, double w2, const char *option, const char *axis, double *a, double *e,
            double *org, double *step, int *ndig);
/* Curve gaps. */
void gapcrv(double size);
void gapsiz(double size, const char *axes);
/* Characters of x written with ndig decimals. */
int flen(double x, int ndig);
/* 3-D box lengths, cell counts and axis-end labels of 3-D planes. */
void axis3d(double x, double y, double z);
void autres3d(int nx, int ny, int nz);
void flab3d(void);
/* Error bars with symbols at the points (x, y): from y - e1 to y + e2. */
void errbar(const double *x, const double *y, const double *e1, const double *e2, int n);

/* Ticks per label interval (0..1000), tick lengths, position "LABE",
   "REVE" or "CENT", date tick mode and logarithmic ticks "AUTO"/"FULL". */
void ticks(int n, const char *axes);
void ticlen(int major, int minor);
void ticpos(const char *option, const char *axes);
void ticmod(const char *option, const char *axes);
void logtic(const char *option);

/* Label type of the named axes ("NONE", "FLOA", "EXP", "LOG", "CLOG",
   "ELOG", "MAP", "DMAP", "LMAP", "TIME", "HOUR", "SECO", "MYLA", "FEXP",
   "DATE", "MAPN", "XEXP"), or of "BAR", "PIE", "CON". */
void labels(const char *type, const char *sel);
/* Decimal places (-1 integer, -2 chosen per axis system). */
void labdig(int n, const char *sel);
void digits(int n, const char *sel);

void intax(void);
void labdis(int n, const char *sel);
void labjus(const char *option, const char *axes);
void labpos(const char *option, const char *sel);
void labtyp(const char *option, const char *sel);
void labclr(int colour, const char *sel);
void labl3d(const char *option);
/* User label i (1..100) of the named axes. */
void mylab(const char *text, int i, const char *axes);

void rgtlab(void);
void rvynam(void);
/* Date labels: key "YEAR", "DAY", "MONTH", "LANG", "FORM", "SEP", "CASE"
   or "STEP" with its value. */
void labmod(const char *key, const char *value, const char *axes);
void timopt(void);
/* Axis names, their distance, justification and height. */
void name(const char *text, const char *axes);
void namdis(int n, const char *axes);
void namjus(const char *option, const char *axes);
void hname(int n);
/* Title line n (1..4; negative: underlined), its justification "CENT",
   "LEFT", "RIGH", position "ABOV" or "BELO", vertical shift and height
   (htitle: 1..10000); title draws the lines. */
void titlin(const char *text, int n);
void titjus(const char *option);
void titpos(const char *option);
void vkytit(int n);
void htitle(int n);
void title(void);

/* ---- Single axes, polar systems, Smith charts and grids ----------------- */

/* A linear (xaxis, yaxis) or logarithmic (xaxlg, yaxlg: limits as
   exponents) axis of the given length from the plot point (nx, ny), with
   the X or Y settings; flip 1 puts ticks, labels and name above an X axis
   or left of a Y axis. */
void xaxis(double a, double e, double org, double step, int length, const char *name, int flip, int nx, int ny);
void xaxlg(double a, double e, double org, double step, int length, const char *name, int flip, int nx, int ny);
void yaxis(double a, double e, double org, double step, int length, const char *name, int flip, int nx, int ny);
void yaxlg(double a, double e, double org, double step, int length, const char *name, int flip, int nx, int ny);
/* The line y = 0 (xaxgit) or x = 0 (yaxgit), or an axis with ticks along
   it (xcross, ycross). */
void xaxgit(void);
void yaxgit(void);
void xcross(void);
void ycross(void);
/* One more label at value on the axis "X", "XTOP", "Y", "YLEF", "YRIG" or
   "Z" (the colour bar); tick 0 none, 1 a minor, 2 a major tick. */
void addlab(const char *text, double value, int tick, const char *selector);
/* Polar axis system: radius up to xe (first label xor, step xstp), angle
   labels from yor degrees in steps of ystp. Points are (radius, angle in
   radians). */
void grafp(double xe, double xor_, double xstp, double yor, double ystp);
/* A further circular scale a..e at distance plot units outside the circle. */
void ypolar(double a, double e, double org, double step, const char *name, int distance);
/* Smith chart with the real-axis labels zre and the imaginary labels zim. */
void grafr(const double *zre, int nre, const double *zim, int nim);
/* Circles and radial lines of a polar grid. */
void grdpol(int ncircles, int nsectors);
/* Smith-chart circles of constant real part zre (imaginary parts zstart to
   zend) or constant imaginary part zim, as polylines of n points. */
void gridre(double zre, double zstart, double zend, int n);
void gridim(double zim, double zstart, double zend, int n);
/* Grid lines: nx per X label step and ny per Y label step. */
void grid(int nx, int ny);
/* Grids on the faces of the 3-D axis box: "ALL", "BACK" or "BOTT". */
void grid3d(int nx, int ny, const char *option);
/* Filled sector of radius nr around the page point (nxm, nym) from angle a
   to b (degrees). */
void pie(int nxm, int nym, int nr, double a, double b);
/* Colour of pie borders (-1 the current colour). */
void piebor(int colour);
/* Neighbourhood (ix, iy grid cells) and distance exponent w of getmat. */
void mdfmat(int ix, int iy, double w);

/* ---- Arrows, pie charts, stream lines and line integral convolution ---- */

/* Arrow from (nx1, ny1) to (nx2, ny2) in plot coordinates in the arrow
   style ivec: -1 a simple arrow, or 0..9999, the digits T H D U: head
   width, head length, head shape (0 filled, 1 open with a shaft between
   the heads, 2 a V, 3 open, 4 notched and filled, 5 notched) and head
   positions (0 none, 1 at the end, 2 both outward, 3 both forward). */
void vector(int nx1, int ny1, int nx2, int ny2, int ivec);
/* Vector options: "ANGL" (0..90) and "LENG" (0..1) of the simple head,
   "SCAL" (>= 0, 0 automatic) of vector fields, "SIZE" (> 0) of all heads. */
void vecopt(double x, const char *copt);
/* Colour of arrow heads: a colour, -1 the current colour, -2 by length. */
void vecclr(int colour);

/* Pie chart of the n values xray with nlin legend lines per segment from
   the legend buffer cbuf (legini, leglin); ends with endgrf. */
void piegrf(const char *cbuf, int nlin, const double *xray, int n);
/* Area (ic1) and side-wall (ic2) colours of segments 1..n (n <= 30). */
void pieclr(const int *ic1, const int *ic2, int n);
/* Every segment exploded. */
void pieexp(void);
/* Thickness xf (a fraction of the radius) and view angle ang (0 < ang <= 90
   degrees) of pies in 3-D look. */
void pieopt(double xf, double ang);
/* Rotation of flat pies in degrees. */
void pierot(double angle);
/* Pie type "2D" or "3D". */
void pietyp(const char *copt);
/* Text before ("LEFT") or after ("RIGH") each label value. */
void pielab(const char *ctext, const char *copt);
/* Label distances: "GAP" in plot units, "DIST" a factor (> 0). */
void pieval(double x, const char *copt);
/* Connecting line of outside labels: arrow style ivec (0..9999) and mode
   "BROK", "STRA" or "NONE". */
void pievec(int ivec, const char *copt);

/* Stream lines of the field (xv, yv) (nx x ny, element i * ny + j) on the
   grid xp[nx], yp[ny] from the n seeds (xs, ys); n = 0 fills the domain
   with evenly spaced lines. */
void stream(const double *xv, const double *yv, int nx, int ny, const double *xp, const double *yp,
            const double *xs, const double *ys, int n);
/* The stream line through (x0, y0) into xray, yray (nmax >= 4 entries) in
   field direction; *n receives the number of points. */
void stmpts(const double *xv, const double *yv, int nx, int ny, const double *xp, const double *yp,
            double x0, double y0, double *xray, double *yray, int nmax, int *n);
/* Stream-line modes: "INTE" with "EULE", "RK2" or "RK4"; "CLOS" and "ARRO"
   with "OFF" or "ON". */
void stmmod(const char *cmode, const char *ckey);
/* Stream-line options "POIN", "CLOS", "ARRO", "STRE", "HITS", "LICM",
   "LICL". */
void stmopt(int n, const char *ckey);
/* Stream-line values "STEP", "DIST", "TEST", "CLOS", "ARRO", "LICS". */
void stmval(double x, const char *ckey);
/* Line integral convolution of the texture itmat along the field (xv, yv)
   (nx x ny): wmat receives the result, iwmat the hit count of each cell. */
void licpts(const double *xv, const double *yv, int nx, int ny, const int *itmat, int *iwmat, double *wmat);
/* LIC modes: "FAST" or "SCAL" with "OFF" or "ON". */
void licmod(const char *cmode, const char *ckey);
/* Random texture of values 0..255 (the same for the same size). */
void txture(int *itmat, int nx, int ny);

/* ---- PDF output -------------------------------------------------------- */

/* PDF options: value "OFF" or "ON" for key "COMP" (compressed streams, on
   by default) or "BUFF" (the document is kept in memory for pdfbuf). */
void pdfmod(const char *value, const char *key);
/* Copies the PDF document kept in memory into buffer (n bytes) after
   tlvfin and frees it; n = 0 asks for its length. Returns the length, or 0. */
int pdfbuf(char *buffer, int n);
/* Bookmark on the current page at level "CHAP", "SECT", "SUBS", "PARA" or
   "SUBP". */
void pdfmrk(const char *text, const char *level);

/* ---- Raster pictures --------------------------------------------------- */

/* Writes the current raster picture as a PNG image into buffer (n bytes)
   and returns its length; n = 0 asks for the length. Returns 0 (warning
   125) when the buffer is too small. Levels 1..3, raster and screen
   outputs only (else warning 40). */
int rbfpng(char *buffer, int n);

/* ---- Image files, metafile inclusion and FITS files --------------------- */

/* Pixels of a BMP, GIF, PNG or TIFF file into a 16-bit array of size
   elements: option -1 the R, G, B bytes of all rows two to an element, 0
   three planes (five for five-sample TIFF), 1..3 one component (1..5 for
   five-sample TIFF). Returns the number of values; size 0 asks for it. */
int ldimg(const char *file, unsigned short *buffer, int size, int option);
/* Includes an image, a VAZAZO metafile or a binary CGM file into the box
   of filbox (or the whole page). */
void incfil(const char *file);
/* An image laid onto the current map: pixel column j and row i lie at
   x = p1 j + p3 i + p5, y = p2 j + p4 i + p6 (the terms of a world file). */
void mapimg(const char *file, double p1, double p2, double p3, double p4, double p5, double p6);
/* An image painted onto the plane of grfini (screen and raster outputs). */
void grfimg(const char *file);
/* A TIFF file of this library's writer shown at the origin of tiforg. */
void wtiff(const char *file);
/* FITS files: one open file per thread. fitsopn returns 0 or -1 (open
   error), -2 (memory), -3, -4, -5 (BITPIX, NAXIS, a NAXISn missing);
   fitshdu moves to HDU n (1 = primary) and returns its type 0..3; the
   keyword routines look a card up in the current HDU; fitsimg copies the
   data array as stored (n = 0 asks for its size). */
int fitsopn(const char *file);
void fitscls(void);
int fitsval(const char *key);
double fitsflt(const char *key);
int fitstyp(const char *key);
void fitsstr(const char *key, char *buffer, int size);
int fitsimg(char *buffer, int n);
int fitshdu(int n);

/* ---- WMF and EMF output ------------------------------------------------ */

/* WMF options: value "STAN" (the metafile alone, the default) or "PLAC"
   (the placeable head before it) for key "FORM". */
void wmfmod(const char *value, const char *key);

/* ---- Splines ----------------------------------------------------------- */

/* Spline order m (2..10, the polynomial degree) and number of steps npts
   (5..30000) of spline interpolation; an interpolation gives npts + 1
   points. Both are stored only when both are in range. */
void splmod(int m, int npts);
/* Interpolating spline through (x, y)[n]: y over strictly increasing x, or,
   in the curve mode "PSPL", x and y over the chord length. Writes npts + 1
   points (splmod) into xs and ys and their number into *nspl; on failure
   nothing is written. */
void spline(const double *x, const double *y, int n, double *xs, double *ys, int *nspl);

/* Polar systems: zero direction "RIGH", "TOP", "LEFT", "BOTT" and sense
   "ANTI" or "CLOC". */
void polmod(const char *pos, const char *dir);
/* Size of coloured cells in plot units (each >= 0). */
void setres(int nx, int ny);
/* Colour-bar labels: "FIXE", "LEFT", "RIGH", "BOTT" or "TOP". */
void posbar(const char *option);
/* Colour plots leave out cells of the background colour. */
void nobgd(void);
/* No clipping at the axis system. */
void noclip(void);
/* Bar graphs draw their labels only. */
void nobar(void);
/* Changed between pie segments: "NONE", "COLO", "PATT" or "BOTH". */
void chnpie(const char *option);
/* User symbol isym from the n points (x, y) in -1..1 (y upwards), filled
   when iflag is 1. */
void mysymb(const double *x, const double *y, int n, int isym, int iflag);

/* ---- Queries ------------------------------------------------------------- */

/* Text angle, current colour, character height, height of axis names,
   level, line width, shading pattern and line style. */
int getang(void);
int getclr(void);
int gethgt(void);
int gethnm(void);
int getlev(void);
int getlin(void);
int getpat(void);
int gettyp(void);
/* Clipping window: corner, width and height. */
void getclp(int *nx, int *ny, int *nw, int *nh);
/* Per axis X, Y, Z: label decimals, lengths, scaling (0 linear, 1 log),
   automatic scaling, axis-label distances, label-name distances, ticks. */
void getdig(int *nx, int *ny, int *nz);
void getlen(int *nx, int *ny, int *nz);
void getscl(int *nx, int *ny, int *nz);
void getscm(int *nx, int *ny, int *nz);
void getsp1(int *nx, int *ny, int *nz);
void getsp2(int *nx, int *ny, int *nz);
void gettic(int *nx, int *ny, int *nz);
/* Label kinds of X, Y and Z ("FLOAT", "SECONDS", ...; buffers of at least
   8 bytes). */
void getlab(char *cx, char *cy, char *cz);
/* Display kind ("WIND"), plot file name, colour-table name. */
const char *getdsp(void);
const char *getfil(void);
const char *getvlt(void);
/* Scaling of the axis "X", "Y" or "Z" (the colour scale of graf3, level 3
   only): lower and upper limit, first label, step. */
void getgrf(double *a, double *e, double *org, double *step, const char *axis);
/* Components 0..1 of a colour value, and of the current colour. */
void getind(int colour, double *r, double *g, double *b);
void getrgb(double *r, double *g, double *b);
/* Control character of mixed alphabets ("EXP", ...) and national shift
   character ("GERM", ...) as one-character texts. */
const char *getmix(const char *key);
const char *getshf(const char *key);
/* Origin, page size, lower left corner of the axis system, colour range,
   size of colour cells, symbol number and size, tick lengths. */
void getor(int *nx, int *ny);
void getpag(int *nx, int *ny);
void getpos(int *nx, int *ny);
void getran(int *first, int *last);
void getres(int *nx, int *ny);
void getsym(int *nsym, int *nsize);
void gettcl(int *nmaj, int *nmin);
/* The stream that receives messages; null for the console or none. */
FILE *getuni(void);
/* Bits per pixel of the display (level 0) or of the output; the display's
   size in pixels; the current screen window's place and client size (all
   0 without one); the identifier of its window ("WIND"), its backing
   bitmap ("PIXM") or the display ("SCRE", -1). */
int getbpp(void);
void getscr(int *nw, int *nh);
void getwin(int *nx, int *ny, int *nw, int *nh);
int getxid(const char *kind);
/* Colour that the lighting gives the surface point (x, y, z) with the
   normal (xn, yn, zn); the current colour while no lighting is in force. */
int getlit(double x, double y, double z, double xn, double yn, double zn);

/* ---- Clipping and screen windows ----------------------------------------- */

/* What lines are clipped to: "PAGE", or "AXIS" (the axis system until
   endgrf). */
void clpbor(const char *option);
/* Clipping of the plotting routines: "AUTO", "NONE", "CIRC" or "RECT". */
void clpmod(const char *option);
/* Clipping window of plot units: upper left corner, width and height. */
void clpwin(int nx, int ny, int width, int height);
/* Further windows 1..8 of a screen output: open, close, select, hide
   ("YES") or show ("NO"); the current window's number, title and the
   windows' icon file; the page of new windows in plot units. */
void opnwin(int n);
void clswin(int n);
void selwin(int n);
void hidwin(int n, const char *option);
int winid(void);
void wintit(const char *title);
void winico(const char *name);
void pagwin(int width, int height);
/* Screen windows: application type ("CONS" or "WIND"), place and size of
   the window in screen pixels, size only, justification ("RBOT", "RTOP",
   "LTOP", "LBOT", "CENT"), window type ("STAN" or "POPU"), backing store
   ("STOR", "NOST", "AUTO", "PIXM"), the end-of-plot mode ("FULL", "NOER",
   "NONE", "NOHO", "DELA", "NOMB"), the key that ends the wait ("NONE",
   "RETU", "ESCA"), the delay of DELA (n seconds "DELA" or milliseconds
   "MDEL"), and a right-button click that ends a wait. */
void winapp(const char *kind);
void window(int nx, int ny, int nw, int nh);
void winsiz(int nw, int nh);
void winjus(const char *kind);
void wintyp(const char *kind);
void x11mod(const char *mode);
void winmod(const char *mode);
void winkey(const char *key);
void winopt(int n, const char *option);
void sendmb(void);

/* ---- User files ---------------------------------------------------------- */

/* Files of raw bytes on units 0..99. openfl opens the file for reading
   (mode 0), writing (1) or appending (2): 0 opened, 1 not opened, 2 the
   unit is in use, -1 a wrong unit or mode. readfl and writfl move up to n
   bytes and return how many moved; skipfl moves the position by n bytes,
   posifl sets it to byte n (0 done, 1 failed); tellfl returns it; closfl
   closes the unit (0). Every routine returns -1 for a unit that is not
   open. */
int openfl(const char *name, int unit, int mode);
int closfl(int unit);
int readfl(int unit, char *buffer, int n);
int writfl(int unit, const char *buffer, int n);
int skipfl(int unit, int n);
int posifl(int unit, int n);
int tellfl(int unit);

/* ---- Coordinates, transforms and user callbacks -------------------------- */

/* User map projection: gets longitude and latitude in x and y and replaces
   them by the position in plot units from the lower left corner of the axis
   system (x to the right, y upwards). */
typedef void (*TlvProjectionFunc)(double *x, double *y);
/* Pie callback for each segment: segment number (from 1), value and
   percentage, and the segment's radius, offset, angle, label x and y shift,
   draw-segment and draw-label flags, which it may change. */
typedef void (*TlvPieFunc)(int iseg, double xdat, double xper, int *nrad, int *noff, double *angle,
                           int *nvx, int *nvy, int *idrw, int *iann);
/* Window callback after a screen window was moved or resized: window
   number, x, y, width and height. */
typedef void (*TlvWindowFunc)(int id, int nx, int ny, int nw, int nh);

/* Registers the user map projection (key "MYPR"). */
void setcbk(TlvProjectionFunc callback, const char *key);
/* Registers the pie callback. */
void piecbk(TlvPieFunc callback);
/* Registers ("SIZE") or removes ("NOSI") the window callback. */
void wincbk(TlvWindowFunc callback, const char *key);
/* User coordinates to plot coordinates (y in the page-origin convention). */
void pos2pt(double x, double y, double *xp, double *yp);
/* Smith chart: reflection coefficient of re + i im, and back. */
void getrco(double re, double im, double *x, double *y);
void getico(double x, double y, double *re, double *im);

/* User coordinates to plot coordinates: x2dpos, y2dpos of a point (y in the
   page-origin convention), xposn, yposn of one axis (unbounded), nxposn,
   nyposn as integers; xinvrs, yinvrs and pt2pos go back to user values. */
double x2dpos(double x, double y);
double y2dpos(double x, double y);
double xposn(double x);
double yposn(double y);
int nxposn(double x);
int nyposn(double y);
double xinvrs(int nx);
double yinvrs(int ny);
void pt2pos(double x, double y, double *xu, double *yu);
/* Pixel column and row of a plot point on screen, WMF/EMF and raster
   outputs. */
int nxpixl(int nx, int ny);
int nypixl(int nx, int ny);
/* Converts n user points in place to plot points. */
void trfrel(double *x, double *y, int n);
/* Polyline in absolute plot coordinates. */
void xmove(double x, double y);
void xdraw(double x, double y);
/* 2-D transformation of plot coordinates: off, rotation by an angle in
   degrees about a page point, scaling about the page origin, shift. */
void trfres(void);
void trfrot(double angle, int nx, int ny);
void trfscl(double sx, double sy);
void trfshf(int nx, int ny);

/* ---- Curves ------------------------------------------------------------- */

/* Plots the n points (x, y) in user coordinates of the current axis system
   as a line of the mode of polcrv, with symbols by incmrk. */
void curve(const double *x, const double *y, int n);
/* Interpolation: "LINE", "STEP", "BARS", "SPLI", "PSPL", "STEM", "STAI",
   "FBAR", "CURV". */
void polcrv(const char *mode);
/* Symbols: 0 none, k > 0 line and a symbol at every k-th point, k < 0
   symbols at every |k|-th point and no line. */
void incmrk(int n);
/* Symbol number (-1 none), size in plot units, colour (-1 current). */
void marker(int n);
void hsymbl(int n);
void mrkclr(int colour);
/* Thickness of curves (1..10000 parallel passes). */
void thkcrv(int n);
/* Attributes changed from curve to curve: "NONE", "COLO", "LINE", "BOTH";
   inccrv curves share each set of attributes; chnatt advances the cycle. */
void chncrv(const char *option);
void inccrv(int n);
void chnatt(void);
/* NaN values as missing points: "ON" or "OFF". */
void nancrv(const char *option);
/* No check of points against the axis scaling. */
void nochek(void);

/* ---- Bar graphs ---------------------------------------------------------- */

/* Bars at the positions x from y1 to y2 (vertical, or horizontal with
   bartyp "HORI"); successive calls fill the groups of bargrp. */
void bars(const double *x, const double *y1, const double *y2, int n);
/* Financial bars of open, high, low and close values (bartyp "TICK" or
   "CAND"). */
void fbars(const double *x, const double *open, const double *high, const double *low,
           const double *close, int n);
/* Width (> 0 fraction of the position distance, < 0 plot units), width
   mode ("FIXE"/"VARI" with "WIDTH"), groups and gap, positions ("NONE",
   "TICK", "AXIS", "BOTH"), type ("VERT", "HORI", "3DVE", "3DHO", "TICK",
   "CAND"), face colours, border colour, depth and angle of 3-D bars, and
   the cycling of colours and patterns per bar ("NONE", "COLO", "PATT",
   "BOTH"). */
void barwth(double width);
void barmod(const char *mode, const char *option);
void bargrp(int n, double gap);
void barpos(const char *option);
void bartyp(const char *option);
void barclr(int c1, int c2, int c3);
void barbor(int colour);
void baropt(double depth, double angle);
void chnbar(const char *option);

/* ---- Legends ------------------------------------------------------------- */

/* The caller's text buffer of nlin lines of nmaxln characters (at least
   nlin * nmaxln bytes): legini prepares it, leglin stores line i, legend
   draws the legend at position 1..10 (or legpos); nxlegn and nylegn give
   its size in plot units. */
void legini(char *cbuf, int nlin, int nmaxln);
void leglin(char *cbuf, const char *text, int ilin);
void legend(const char *cbuf, int npos);
int nxlegn(const char *cbuf);
int nylegn(const char *cbuf);
/* Entry i defined explicitly: line style (-1 none), line width, symbol
   (-1 none), colour (-1 current), shading pattern (-1 line sample). */
void legpat(int ityp, int ithk, int isym, int iclr, int ipat, int ilin);

void legpos(int nx, int ny);
void legopt(double patt, double marg, double line);
/* One layout factor: "PATT", "MARG", "LINE", "SYMB", "HSPA", "DIST". */
void legval(double x, const char *option);

void legtbl(int n, const char *option);
void legtit(const char *title);
/* "VERT", "HORI" or "TABL" (before legini). */
void legtyp(const char *option);

void legsel(const int *nray, int n);
void legbgd(int colour);
void legclr(void);
void mixleg(void);
/* Titles of the axis system left-justified. */
void lfttit(void);

/* ---- Colour scale and colour bar ---------------------------------------- */

/* Axis system with a colour scale za..ze (first label zor, step zstp;
   exponents on a logarithmic Z axis) and a colour bar beside it (level
   1 -> 3). */
void graf3(double xa, double xe, double xor_, double xstp, double ya, double ye, double yor, double ystp,
           double za, double ze, double zor, double zstp);
/* A linear (zaxis) or logarithmic (zaxlg) colour bar of the given length
   with its axis and name; flip puts the axis on the upper or left side,
   horizontal 1 lays the bar along x; (nx, ny) is its lower left corner. */
void zaxis(double a, double e, double org, double step, int length, const char *name, int flip,
           int horizontal, int nx, int ny);
void zaxlg(double a, double e, double org, double step, int length, const char *name, int flip,
           int horizontal, int nx, int ny);
/* Colour cells of colour plots: nx x ny cells over the axis system (2..10000
   each, negative values for the variants), (0, 0) exact user rectangles. */
void autres(int nx, int ny);
/* Width of colour bars (0..10000), their space to the axis system, their
   shifts in x and y (positive y moves up), justification "STAR", "CENT" or
   "END", frame thickness (0 none), and on logarithmic bars the axis from
   whole decades: "NONE", "FIRS" or "BOTH". */
void widbar(int n);
void spcbar(int n);
void vkxbar(int n);
void vkybar(int n);
void jusbar(const char *option);
void frmbar(int n);
void expzlb(const char *option);
/* Colour of z, and of the n values z into ncol, in the colour scale of the
   axis system in force (level 3). */
int nzposn(double z);
void colray(const double *z, int *ncol, int n);
/* Title shift and colour-bar shifts; colour-bar width. */
void getvk(int *nytit, int *nxbar, int *nybar);
int getwid(void);

/* ---- Contours ------------------------------------------------------------ */

/* Contour lines of one level zlev of the n x m matrix z (element (i, j) at
   i * m + j) on the grid x[n], y[m] (contur), on the curvilinear grid of the
   n x m matrices x and y (contur2), or on a grid spread evenly over the axis
   scaling (conmat); concrv draws the polyline (x, y)[n] as a contour line of
   level zlev. Thick lines by thkcrv, labels by labels(..., "CON"). */
void contur(const double *x, int n, const double *y, int m, const double *z, double zlev);
void contur2(const double *x, const double *y, const double *z, int n, int m, double zlev);
void conmat(const double *z, int n, int m, double zlev);
void concrv(const double *x, const double *y, int n, double zlev);
/* Label text of labels "CONL" (at most 20 characters), the gap beside the
   label in text heights, and the spacing factor and the largest ratio of
   path to chord of a labelled stretch. */
void conlab(const char *text);
void congap(double gap);
void conmod(double factor, double ratio);
/* Filled contours between the nlev levels zlev of the n x m matrix zmat on
   the grid xray[n], yray[m] (conshd) or on the curvilinear grid of the
   matrices xmat and ymat (conshd2); the method and band colours by shdmod
   ("CELL"/"POLY" with "CONT", "BOTH"/"UPPE"/"LOWE"/"NONE" with "CELL",
   "LOWE"/"MIDD"/"UPPE" with "COLO"). */
void conshd(const double *xray, int n, const double *yray, int m, const double *zmat, const double *zlev,
            int nlev);
void conshd2(const double *xmat, const double *ymat, const double *zmat, int n, int m, const double *zlev,
             int nlev);
/* Colour indices of the levels 1..n (in the caller's order of the levels of
   the next filled contours); n = 0 switches them off. */
void conclr(const int *nclr, int n);
/* A shading mode: option by key "SURF", "CONT", "CURV", "CELL", "COLO",
   "CULL", "SYMB" or "ZSCA". */
void shdmod(const char *option, const char *key);

/* ---- Triangulation, triangle contours and contour points ----------------- */

/* Delaunay triangulation of the n points x[n], y[n]: the corners of each
   triangle as 1-based point numbers into i1, i2, i3 (nmax >= 2n + 1 entries
   each); returns the number of triangles. x and y are only read. */
int triang(const double *x, const double *y, int n, int *i1, int *i2, int *i3, int nmax);
/* Contour line of level zlev of the values z[n] at the points x[n], y[n]
   joined into the ntri triangles (i1, i2, i3) (corners 1..n; others are
   skipped with warning 2); labels, line style and thickness as contur. */
void contri(const double *x, const double *y, const double *z, int n, const int *i1, const int *i2,
            const int *i3, int ntri, double zlev);
/* The lines of contri (tripts) or of contur (conpts) as points: all lines
   one after the other into xpts, ypts (maxpts each) and the point count of
   each line into nptray (maxray); returns the number of lines. */
int tripts(const double *x, const double *y, const double *z, int n, const int *i1, const int *i2,
           const int *i3, int ntri, double zlev, double *xpts, double *ypts, int maxpts, int *nptray,
           int maxray);
int conpts(const double *x, int n, const double *y, int m, const double *z, double zlev, double *xray,
           double *yray, int maxpts, int *nray, int maxray);

/* ---- Shading between curves, user-coordinate primitives, logos ---------- */

/* Shades the area between the curves (x1, y1)[n1] and (x2, y2)[n2]: the
   first curve and the second reversed make one polygon; every call takes
   the next pattern of the cycle for the next. */
void shdcrv(const double *x1, const double *y1, int n1, const double *x2, const double *y2, int n2);
/* Figures at user coordinates of the axis system in force, lengths in its
   units: arc (half axes a, b, angles alpha..beta, turned by theta), area,
   circle, pen draw-to and move-to, ellipse, line, text and number (the
   position 999, 999 continues after the last text), pie sector, filled
   point of nb x nh plot units, rectangle and rounded rectangle from the
   upper left corner (x, y) w wide and h high, ring sector, symbol and
   arrow (style ivec). */
void rlarc(double xm, double ym, double a, double b, double alpha, double beta, double theta);
void rlarea(const double *x, const double *y, int n);
void rlcirc(double xm, double ym, double r);
void rlconn(double x, double y);
void rlell(double xm, double ym, double a, double b);
void rline(double x1, double y1, double x2, double y2);
void rlmess(const char *text, double x, double y);
void rlnumb(double value, int ndig, double x, double y);
void rlpie(double xm, double ym, double r, double alpha, double beta);
void rlpoin(double x, double y, int nb, int nh, int ncol);
void rlrec(double x, double y, double w, double h);
void rlrnd(double x, double y, double w, double h, int iopt);
void rlsec(double xm, double ym, double r1, double r2, double alpha, double beta, int ncol);
void rlstrt(double x, double y);
void rlsymb(int nsym, double x, double y);
void rlvec(double x1, double y1, double x2, double y2, int ivec);
void rlwind(double speed, double x, double y, int nw, double angle);
void windbr(double xvel, int nx, int ny, int nw, double angle);
/* Rectangle from the page point (nx, ny) with corners rounded by iopt / 18
   of the shorter side (iopt 0..9); ellipse outline of half axes na, nb;
   pen move-to and draw-to at floating page points. */
void rndrec(int nx, int ny, int nw, int nh, int iopt);
void ellips(int nx, int ny, int na, int nb);
void strtpt(double x, double y);
void connpt(double x, double y);
/* The library's logo at page corner nc (1 lower left, 2 lower right, 3
   upper right, 4 upper left) or at the position of zukpos; background and
   line colours (0..255), size in plot units (1..10000), rotation in
   degrees; nofill leaves the inner shapes open. */
void oskupl(int nc);
void zukclr(int nc1, int nc2);
void zukpos(int nx, int ny);
void zuksiz(int n);
void zukang(double angle);
void nofill(void);
/* A picture logo of the data folder (n = 100, 125, 150, 175, 200 or 300;
   "NOTE" or "TEXT" with a line of text) with its upper left corner at
   (nx, ny), on screens, PostScript and PDF pages and raster pictures. */
void orvlogo(int nx, int ny, int n, const char *copt);
/* Sorts x[n] in place: "A" ascending, "D" descending (first letter). */
void sortr1(double *x, int n, const char *order);

/* ---- Map projections and map axis systems ------------------------------- */

/* Chooses the projection of the next map axis system (grafmp). Call before
   grafmp. The default is "CYLI".
   key: "CYLI" longitude and latitude as plain linear axes (default),
         "MERC" Mercator, "EXAC" equidistant cylindrical, "CORR" Miller
         cylindrical, "UTM" transverse Mercator about the centre meridian,
         "OBLI" oblique Mercator about the pole of mappol, "EQUA" equal-area
         cylindrical; "MOLL" Mollweide, "AITO" Aitoff, "HAMM" Hammer, "WINK"
         Winkel tripel, "SANS" sinusoidal, "ELLI" Eckert IV (pseudo-
         cylindrical); "CONF" conformal, "ALBE" equal-area, "POLY"
         polyconic, "CONI" equidistant (conic, with the reference latitudes
         of mapref); "GNOM" gnomonic, "ORTH" orthographic, "STER"
         stereographic, "AZIM" equidistant, "LAMB" equal-area (azimuthal,
         centred on the pole of mappol); "MYPR" the projection routine given
         to setcbk.
   Warnings: 2 for an unknown keyword. */
void projct(const char *key);
/* Sets the centre (pole) of azimuthal maps and the pole of the oblique
   Mercator projection "OBLI". Call before grafmp. The default is (0, 0).
   lon: longitude of the centre in degrees, -180 to 180.
   lat: latitude of the centre in degrees, -90 to 90.
   Warnings: 2 for a value out of range (nothing is changed). */
void mappol(double lon, double lat);
/* Sets the two reference (standard) latitudes of conic maps. Call before
   grafmp. By default they are derived from the latitude range of grafmp.
   ylower, yupper: the lower and upper reference latitude in degrees, both
         on the same side of the equator and within -90 to 90.
   Warnings: 2 when the latitudes are out of range or on both sides of the
         equator (nothing is changed). */
void mapref(double ylower, double yupper);
/* Sets the part of the globe shown by azimuthal maps. Call before grafmp.
   The default is 90 degrees (a hemisphere).
   angle: the visible angular radius around the map centre in degrees,
         greater than 0 and at most 90.
   Warnings: 2 for an angle out of range. */
void mapsph(double angle);
/* Chooses the map data drawn by world and its resolution. Call after tlvini
   (before it the call gives warning 3 and tlvini resets the setting). The
   default is "TLVL".
   key: "TLVL" the library's own coastlines (default); "GSHL", "GSHI",
         "GSHH", "GSHF" the shorelines of the data folder at low,
         intermediate, high and full resolution (with maplev "RIVE" the
         rivers); "MAPF" the map file given with mapfil.
   Warnings: 2 for an unknown keyword. */
void mapbas(const char *key);
/* Names the script's own map file, which world draws after mapbas("MAPF").
   Call after tlvini (before it the call gives warning 3 and tlvini resets
   the setting).
   file: the file name (at most 256 characters).
   key: "GSHH" a binary shoreline file in the GSHHS layout, "MAPG" a text
         file of points "longitude latitude", one a line, where a line
         beginning with "#" starts a new curve.
   Warnings: 2 for an unknown keyword (the file is not stored). */
void mapfil(const char *file, const char *key);
/* Chooses where latitude labels are written beside curved map frames
   (pseudo-cylindrical maps). Call after tlvini (before it the call gives
   warning 3 and tlvini resets the setting). The default is "NONE".
   option: "NONE" no latitude labels (default), "LEFT" on the left side,
         "RIGH" on the right side, "BOTH" on both sides.
   key: "LATI", the only key.
   Warnings: 2 for an unknown keyword. */
void maplab(const char *option, const char *key);
/* Chooses which lines of the shoreline data world draws. Call after tlvini
   (before it the call gives warning 3 and tlvini resets the setting). The
   default is "ALL".
   key: "ALL" coastlines and lakes (default), "LAND" coastlines only,
         "LAKE" lakes only, "BOTH" the same as "ALL", "RIVE" rivers.
   Warnings: 2 for an unknown keyword. */
void maplev(const char *key);
/* Chooses how the points of map curves (curvmp, world) are connected. Call
   after tlvini (before it the call gives warning 3 and tlvini resets the
   setting). The default is "INTE".
   key: "STRA" straight lines in the plot, "INTE" interpolated along the
         projection (default), "GREA" along great circles.
   Warnings: 2 for an unknown keyword. */
void mapmod(const char *key);
/* Sets a map option. Call after tlvini (before it the call gives warning 3
   and tlvini resets the setting).
   option: for key "XAXI": "STAN" the X axis length as set (default),
         "AUTO" the X axis length fitted to the projected width of the map;
         for key "WORL": "COAS" world draws coastlines (default), "BORD"
         national borders only, "BOTH" coastlines and borders.
   key: "XAXI" or "WORL", the option to set.
   Warnings: 2 for an unknown keyword. */
void mapopt(const char *option, const char *key);
/* Draws a map axis system in the projection of projct and makes it the
   current axis system (level 1 -> 2). Labels and ticks are placed where
   meridians and parallels meet the frame.
   xa, xe: lower and upper longitude limit in degrees.
   xor_, xstep: first longitude label and the step between labels, in
         degrees.
   ya, ye: lower and upper latitude limit in degrees.
   yor, ystep: first latitude label and the step between labels, in
         degrees.
   Warnings: 2 for limits outside the range of the projection (for example
         latitudes beyond 85 degrees for Mercator); 52 when a lower limit is
         not below the upper one; 9 for a step of 0; 12 for a first label
         outside the limits; 168 when the fitted X axis of mapopt "AUTO"
         does not fit on the page. */
void grafmp(double xa, double xe, double xor_, double xstep, double ya, double ye, double yor, double ystep);
/* Draws the grid of meridians and parallels of the map in force, in the
   current colour and line style.
   nx: number of meridian lines per longitude label step (0: none).
   ny: number of parallel lines per latitude label step (0: none). */
void gridmp(int nx, int ny);
/* Draws a curve given in longitudes and latitudes on the map in force. The
   points are joined as mapmod says; symbols and line thickness follow the
   curve settings (incmrk, marker, thkcrv).
   x: longitudes in degrees.
   y: latitudes in degrees.
   n: number of points.
   Warnings: 2 for n < 1. */
void curvmp(const double *x, const double *y, int n);
/* Draws the map data chosen with mapbas and maplev (coastlines, lakes or
   rivers), and the national borders when mapopt("BORD" or "BOTH", "WORL")
   is set, on the map in force in the current colour.
   Warnings: 36 when a map file cannot be opened; 118 for mapbas("MAPF")
         without a mapfil call; 119 when a map file is damaged (what could
         be read is drawn). */
void world(void);
/* Fills land or sea areas of the map in force with the current shading
   pattern and colour.
   key: from the library's continent file: "ALL" all continents, "ANTA"
         Antarctica, "AFRI" Africa, "EURA" and "EURO" Europe with Asia,
         "AUST" Australia, "NORT" North America, "SOUT" South America,
         "LAKE" lakes, "LAND" all land as one area, "SEA" the sea; from the
         shorelines of the data folder: "GSHL", "GSHI", "GSHH" land at low,
         intermediate and high resolution, "LSEA", "ISEA", "HSEA" sea at
         those resolutions.
   Warnings: 2 for an unknown keyword; 36 when a map file cannot be opened;
         53 when memory runs out. */
void shdmap(const char *key);
/* Fills regions of one continent on the map in force: shdafr Africa (region
   numbers 1..52), shdasi Asia (1..51), shdaus Australia (1..14), shdeur
   Europe (1..52), shdnor North America (1..32), shdsou South America
   (1..13), shdusa the states of the USA (1..51). The patterns and colours
   of the first 80 regions are also kept for the legend.
   inray: the region numbers (0 selects every region of the continent).
   ipray: the shading pattern of each region (a negative value keeps the
         current pattern).
   icray: the colour of each region (-1 the current colour).
   n: number of regions in the arrays.
   Warnings: 2 for n or a region number out of range; 36 when the map file
         cannot be opened; 53 when memory runs out. */
void shdafr(const int *inray, const int *ipray, const int *icray, int n);
void shdasi(const int *inray, const int *ipray, const int *icray, int n);
void shdaus(const int *inray, const int *ipray, const int *icray, int n);
void shdeur(const int *inray, const int *ipray, const int *icray, int n);
void shdnor(const int *inray, const int *ipray, const int *icray, int n);
void shdsou(const int *inray, const int *ipray, const int *icray, int n);
void shdusa(const int *inray, const int *ipray, const int *icray, int n);
/* Draws an extra longitude axis (xaxmap) or latitude axis (yaxmap) of the
   map in force, a straight line with ticks and labels where meridians or
   parallels meet it, at the horizontal or vertical position given.
   a, e: lower and upper limit of the axis in degrees.
   org, step: first label and the step between labels, in degrees.
   name: the axis title ("" for none).
   flip: 0 labels below (xaxmap) or right (yaxmap) of the axis, 1 above or
         left.
   ny: the plot y position of xaxmap's axis (plot units, 0.1 mm).
   nx: the plot x position of yaxmap's axis (plot units, 0.1 mm).
   Warnings: 2 for limits outside the range of the projection; 52, 9, 12 as
         for grafmp. */
void xaxmap(double a, double e, double org, double step, const char *name, int flip, int ny);
void yaxmap(double a, double e, double org, double step, const char *name, int flip, int nx);

/* ---- Shielded regions ---------------------------------------------------- */

/* Defines a shielded region: a part of the page that later lines, curves
   and fills do not draw over. Call at levels 1..3. Each new region gets an
   id, counted 1, 2, ... from the first region of an empty list; shldel,
   shlres and shlvis act on it. When frame sets a thickness other than 0,
   the region is also outlined with that thickness. Coordinates are plot
   units (0.1 mm); shlrec takes y from the top of the page always, the
   others by the page origin of pagorg.
   nx, ny: for shlrec and shlrct the upper left corner, for shlcir, shlell
         and shlpie the centre; for shlpol the arrays of corners.
   nw, nh: width and height of the rectangle (at least 1).
   nr: radius of the circle or pie sector (1 to 10000).
   na, nb: the two half axes of the ellipse (at least 1).
   angle: turning angle of the rectangle or ellipse in degrees.
   a1, a2: start and end angle of the pie sector in degrees (more than 360
         apart: a full circle).
   n: number of polygon corners, 3 to 2000.
   Warnings: 2 for a size out of range or an angle that is not a number;
         30 when fewer than three distinct corners remain; 47 when the
         region list is full; 53 when memory runs out. */
void shlrec(int nx, int ny, int nw, int nh);
void shlrct(int nx, int ny, int nw, int nh, double angle);
void shlcir(int nx, int ny, int nr);
void shlell(int nx, int ny, int na, int nb, double angle);
void shlpie(int nx, int ny, int nr, double a1, double a2);
void shlpol(const int *nx, const int *ny, int n);
/* Remove shielded regions that the script defined (automatic regions of
   shield are kept). Call at levels 1..3.
   id: shldel: the id of the region to remove, or 0 for every region of the
         script.
   n: shlres: the number of regions to remove, the last defined first.
   Warnings: 2 for a negative id or n < 1. */
void shldel(int id);
void shlres(int n);
/* Switches a shielded region on or off without removing it. Call at levels
   1..3.
   id: the id of the region, or 0 for every region.
   mode: "ON" the region shields, "OFF" it does not.
   Warnings: 2 for an unknown keyword. */
void shlvis(int id, const char *mode);
/* Counts the shielded regions. Call at levels 1..3.
   Returns: the number of regions in the list, automatic ones included. */
int shlind(void);
/* Makes the surfaces of surfce, surmat and surfun shield: after each of
   them, later lines in the 3-D axis system are drawn only where the surface
   does not hide them. In force for the rest of the plot. Call at levels
   1..3. */
void shlsur(void);
/* Controls the automatic shielding of parts of the plot: while it is on,
   the part's area becomes a shielded region when the part is drawn. Call
   at levels 1..3. All parts are off by default.
   part: "MESS" texts and numbers, "SYMB" symbols, "BARS" bars, "PIE" pie
         charts, "LEGE" legends.
   mode: "ON" shield the part from now on, "OFF" stop (regions already made
         stay), "VIS" make the part's regions shield again, "NOVI" make them
         not shield, "DELE" remove its regions, "RESE" stop and remove its
         regions.
   Warnings: 2 for an unknown keyword. */
void shield(const char *part, const char *mode);
/* Sorts the pairs (x[i], y[i]) by their x values. Can be called at any
   level.
   x, y: the arrays, sorted in place.
   n: number of pairs.
   order: "A" ascending, "D" descending (either case).
   Warnings: 2 for another order. */
void sortr2(double *x, double *y, int n, const char *order);

/* ---- Simple 3-D figures and 3-D settings --------------------------------- */

/* Draws the edges of the axis box of the current 3-D axis system (graf3d)
   in the current colour. Call at level 3.
   Warnings: 35 when the axis system is not one of graf3d. */
void box3d(void);
/* Draws a shaded cuboid in the current 3-D axis system, filled in the
   current colour, the sides shown as survis says. Call at level 3.
   xm, ym, zm: the centre in user coordinates.
   xl, yl, zl: the edge lengths along x, y and z, in user units.
   Warnings: 35 when the axis system is not one of graf3d; 40 when shaded
         output needs a z-buffer that the output format lacks. */
void quad3d(double xm, double ym, double zm, double xl, double yl, double zl);
/* Draws a shaded pyramid, or a pyramid with its top cut off, standing in
   the current 3-D axis system, filled in the current colour, the sides
   shown as survis says. Call at level 3.
   xm, ym, zm: the centre of the base in user coordinates.
   xl: the side length of the base, in x user units.
   h1, h2: two heights in z user units: the larger is the height of the
         full pyramid, the smaller the height where it is cut off (equal
         heights: the full pyramid).
   n: number of base corners, 3 or 4.
   Warnings: 2 for n other than 3 or 4; 35 when the axis system is not one
         of graf3d; 40 when shaded output needs a z-buffer that the output
         format lacks. */
void pyra3d(double xm, double ym, double zm, double xl, double h1, double h2, int n);
/* Converts a user point of the current 3-D axis system into absolute 3-D
   box coordinates (pos3pt), or into the plot coordinates of its image on
   the page (rel3pt). Call at level 3.
   x, y, z: the point in user coordinates.
   xa, ya, za: pos3pt: receive the box coordinates (the axis box is centred
         at the origin, its edges as long as axis3d sets); 0 outside level 3.
   xp, yp: rel3pt: receive the plot coordinates in plot units (0.1 mm); 0
         outside level 3. */
void pos3pt(double x, double y, double z, double *xa, double *ya, double *za);
void rel3pt(double x, double y, double z, double *xp, double *yp);
/* Chooses the projection of 3-D axis systems. Call at level 1, before
   graf3d. The default is "PERS".
   option: "PERS" perspective (default), "ORTH" orthographic (parallel).
   Warnings: 2 for an unknown keyword. */
void proj3d(const char *option);
/* Rotates the 3-D solids (sphe3d, cone3d, tube3d, plat3d, symb3d, ...)
   about their own centre. Call after tlvini (before it the call gives
   warning 3 and tlvini resets the setting). The default is no rotation.
   ax, ay, az: angles of rotation about the x, y and z axis in degrees
         (0 switches the rotation about that axis off). */
void rot3d(double ax, double ay, double az);
/* Chooses the side of surfaces to which later mshclr and matop3 settings
   apply. Call after tlvini (before it the call gives warning 3 and tlvini
   resets the setting). The default is "BOTH".
   option: "TOP" the top side, "BOTT" the bottom side, "BOTH" both
         (default).
   Warnings: 2 for an unknown keyword. */
void setfce(const char *option);
/* Chooses how 3-D lines and shaded objects are clipped. Call after tlvini
   (before it the call gives warning 3 and tlvini resets the setting). The
   default is "WORL".
   option: "WORL" at the faces of the axis box (default), "EYE" at the
         front and back clipping planes of the view (vclp3d), "NONE" no
         clipping.
   Warnings: 2 for an unknown keyword. */
void clip3d(const char *option);
/* Sets the colour of the mesh lines drawn on shaded surfaces and solids
   (surmsh), for the side chosen with setfce. Call after tlvini (before it
   the call gives warning 3 and tlvini resets the setting).
   n: a colour index, or -1 for the current colour (default).
   Warnings: 2 for n < -1. */
void mshclr(int n);
/* Sets the number of sides around the tubes of curv3d and crvt3d. Call
   after tlvini (before it the call gives warning 3 and tlvini resets the
   setting).
   n: number of sides; below 4 automatic (8 to 40, by the radius; the
         default). */
void mshcrv(int n);
/* Switches hidden-line removal off for the following surfaces of surfce,
   surmat and surfun: every line is drawn. Call after tlvini (before it the
   call gives warning 3 and tlvini resets the setting). */
void nohide(void);
/* Sets the size of 3-D symbols (symb3d, curv3d with symbols, 3-D stream
   arrows). Call after tlvini (before it the call gives warning 3 and tlvini
   resets the setting).
   x: the size in absolute box units (default 0.08); the cube symbol takes
         this size again instead of the sizes of setres3d.
   Warnings: 2 for x <= 0. */
void hsym3d(double x);
/* Sets the edge lengths of the cube symbol (symbol 0 of symb3d, curv3d and
   curv4d) in user units, in place of the size of hsym3d. Call after tlvini
   (before it the call gives warning 3 and tlvini resets the setting).
   x, y, z: the edge lengths along x, y and z in user units.
   Warnings: 2 for a length that is not positive (that length is kept). */
void setres3d(double x, double y, double z);

/* ---- 3-D axis system, view and 3-D pen ---------------------------------- */

/* Draws a 3-D axis system, a box with three scaled axes, and makes it the
   current axis system (level 1 -> 3). The box size is set with axis3d, the
   view with view3d and the routines after it, all before graf3d. Axes made
   logarithmic with axsscl take exponents of ten as limits and labels.
   xa, xe: lower and upper limit of the X axis.
   xor_, xstep: first label and the step between labels of the X axis.
   ya, ye: lower and upper limit of the Y axis.
   yor, ystep: first label and the step between labels of the Y axis.
   za, ze: lower and upper limit of the Z axis.
   zor, zstep: first label and the step between labels of the Z axis.
   Warnings: 10 when the limits of an axis are equal; 9 for a step of 0; 12
         for a first label outside the limits; 50 for a step of the wrong
         sign; 33 when the viewpoint lies inside the box (the default view
         is taken). */
void graf3d(double xa, double xe, double xor_, double xstep, double ya, double ye, double yor, double ystep,
            double za, double ze, double zor, double zstep);
/* Sets the viewpoint of the next 3-D axis system. Call after tlvini and
   before graf3d (before tlvini the call gives warning 3 and tlvini resets
   the setting). The default is the box point (2 X, -2.5 Y, 2 Z), with X, Y,
   Z the box edge lengths.
   x, y, z: the viewpoint, as kind says; for "ANGL": x the horizontal angle
         in degrees (0 looks from the +Y side, 90 from the +X side), y the
         angle above the XY plane in degrees, z the distance from the box
         centre in box units.
   kind: "ABS" absolute box coordinates (the box is centred at the origin),
         "USER" user coordinates of the axes, "ANGL" angles and a distance.
   Warnings: 2 for an unknown keyword or a value that is not a number. */
void view3d(double x, double y, double z, const char *kind);
/* Sets the point the view looks at. Call after tlvini and before graf3d
   (before tlvini the call gives warning 3 and tlvini resets the setting).
   The default is the centre of the box.
   x, y, z: the focus point, as kind says.
   kind: "ABS" absolute box coordinates, "USER" user coordinates.
   Warnings: 2 for an unknown keyword or a value that is not a number. */
void vfoc3d(double x, double y, double z, const char *kind);
/* Turns the view about the line of sight. Call after tlvini and before
   graf3d (before tlvini the call gives warning 3 and tlvini resets the
   setting). The default is 0 (the Z axis upright).
   angle: the rotation in degrees.
   Warnings: 2 for a value that is not a number. */
void vup3d(double angle);
/* Sets the full opening angle of the perspective view. Call after tlvini
   and before graf3d (before tlvini the call gives warning 3 and tlvini
   resets the setting). The default is about 28 degrees.
   angle: the angle in degrees, greater than 0 and less than 180.
   Warnings: 2 for an angle out of range. */
void vang3d(double angle);
/* Sets the front and back clipping planes used by clip3d("EYE"). Call after
   tlvini and before graf3d (before tlvini the call gives warning 3 and
   tlvini resets the setting). The defaults are 1 and no back plane.
   front: distance of the front plane from the viewpoint in box units
         (greater than 0).
   back: distance of the back plane (greater than front), or 0 or less for
         no back plane.
   Warnings: 2 for a front distance that is not positive or a back
         distance not beyond the front one (that value is kept). */
void vclp3d(double front, double back);
/* Builds the user transformation of 3-D lines (strt3d, conn3d) and solids
   in the current 3-D axis system; each call adds to the transformation in
   force, tr3res switches it off. Call at level 3.
   ax, ay, az: tr3rot: rotations about the x, y and z axis in degrees.
   sx, sy, sz: tr3scl: scale factors along x, y and z.
   dx, dy, dz: tr3shf: a shift along x, y and z in user units.
   x, y, z: tr3axs: the direction of the axis of rotation (not 0).
   angle: tr3axs: the rotation about that axis in degrees.
   Warnings: 2 for a value that is not a number or an axis of length 0. */
void tr3rot(double ax, double ay, double az);
void tr3scl(double sx, double sy, double sz);
void tr3shf(double dx, double dy, double dz);
void tr3axs(double x, double y, double z, double angle);
void tr3res(void);
/* Converts a point in absolute box coordinates into plot coordinates under
   the current view. Can be called at any level (without a view: 0, 0).
   x, y, z: the point in box coordinates.
   xp, yp: receive the plot coordinates in plot units (0.1 mm), y by the
         page origin of pagorg. */
void abs3pt(double x, double y, double z, double *xp, double *yp);
/* Moves the 3-D pen (strt3d) or draws a line from the pen to a point
   (conn3d) in the current line style and colour, clipped as clip3d says.
   Call at level 3.
   x, y, z: the point in absolute box coordinates. */
void strt3d(double x, double y, double z);
void conn3d(double x, double y, double z);
/* grfini opens a plane of the 3-D box: the level returns to 1, and the 2-D
   axis system and the plots drawn until grffin are mapped onto the plane
   (the lower left corner of the axis system to point 1, the lower right
   to point 2, the upper right to point 3). grffin closes the plane and
   returns to the 3-D axis system (level 3). Call grfini at level 3.
   x1, y1, z1: point 1 in absolute box coordinates.
   x2, y2, z2: point 2 in absolute box coordinates.
   x3, y3, z3: point 3 in absolute box coordinates.
   Warnings: 35 when the axis system is not one of graf3d (grfini); 34 for
         grffin without an open plane. */
void grfini(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3, double z3);
void grffin(void);

/* ---- Surfaces with hidden lines ------------------------------------------ */

/* Function of a surface: z at the user point (x, y). */
typedef double (*TlvSurfaceFunc)(double x, double y);

/* Draws the surface z(x, y) given on a grid as a net of lines with the
   hidden parts removed, in the current 3-D axis system (graf3d). With the
   curve mode "BARS" (polcrv) it draws a field of 3-D bars instead. Points
   whose z is not a number leave a gap. Call at level 3.
   x: the n grid values along x, in user coordinates.
   n: number of x values (at least 2).
   y: the m grid values along y, in user coordinates.
   m: number of y values (at least 2).
   z: the n x m surface values, z[i * m + j] at (x[i], y[j]).
   Warnings: 2 for n or m below 2; 35 when the axis system is not one of
         graf3d. */
void surfce(const double *x, int n, const double *y, int m, const double *z);
/* Draws the surface of a matrix over equally spaced grid values that span
   the X and Y axes (or the range of sursze), with hidden lines removed.
   Between grid lines, lines are interpolated. Call at level 3.
   z: the nx x ny matrix, z[i * ny + j] at the i-th x and the j-th y value.
   nx, ny: the matrix size (each at least 2).
   ixpts: lines in the y direction drawn per grid cell along x (1: at the
         grid lines only; 0: none; -k: only at every k-th grid line).
   iypts: lines in the x direction drawn per grid cell along y, the same
         way.
   Warnings: 2 for nx or ny below 2 or when the lines would be too many;
         35 when the axis system is not one of graf3d. */
void surmat(const double *z, int nx, int ny, int ixpts, int iypts);
/* Draws the surface of a function z = f(x, y) over the X and Y axes (or the
   range of sursze), with hidden lines removed. Call at level 3.
   f: the function.
   ixpts: number of steps in which each line in the y direction is drawn
         between two neighbouring lines (0: no lines in the y direction).
   xdel: the distance between the lines in the y direction, in x user
         units (greater than 0).
   iypts: the same for the lines in the x direction (0: none).
   ydel: the distance between the lines in the x direction, in y user
         units (greater than 0).
   Warnings: 2 for a distance that is not positive, a negative number of
         steps or when the points would be too many; 35 when the axis system
         is not one of graf3d. */
void surfun(TlvSurfaceFunc f, int ixpts, double xdel, int iypts, double ydel);
/* Sets the colours of the top and bottom side of the line surfaces of
   surfce, surmat and surfun; the top colour also colours unlit solids and
   shaded objects. Call after tlvini (before it the call gives warning 3 and
   tlvini resets the setting). By default both sides take the colour current
   when the surface starts.
   top: colour index of the top side (-1: the current colour).
   bottom: colour index of the bottom side (-1: the current colour).
   Warnings: 2 for a value below -1. */
void surclr(int top, int bottom);
/* Chooses how shaded surfaces, solids and shaded 3-D objects show their
   mesh. Call after tlvini (before it the call gives warning 3 and tlvini
   resets the setting). The default is "OFF".
   option: "OFF" filled faces only (default), "ON" filled faces with their
         edges drawn in the mesh colour (mshclr), "ONLY" the edges over faces
         in the background colour, "LINE" only the edges, without faces,
         "POIN" only the corner points.
   Warnings: 2 for an unknown keyword. */
void surmsh(const char *option);
/* Chooses the lines that surfce draws. Call after tlvini (before it the
   call gives warning 3 and tlvini resets the setting). The default is
   "BOTH".
   option: "BOTH" lines in both directions (default), "XISO" only the lines
         of constant x, "YISO" only the lines of constant y.
   Warnings: 2 for an unknown keyword. */
void suropt(const char *option);
/* Sets the range over which surmat and surfun spread the surface in place
   of the axis limits. Call after tlvini (before it the call gives warning 3
   and tlvini resets the setting).
   xmin, xmax: the x range in user coordinates.
   ymin, ymax: the y range in user coordinates.
   Warnings: 10 when a range has equal ends; 2 for a value that is not a
         number. */
void sursze(double xmin, double xmax, double ymin, double ymax);
/* Chooses which sides of surfaces and solids are drawn. Call after tlvini
   (before it the call gives warning 3 and tlvini resets the setting). The
   default is "AUTO".
   option: "AUTO" what can be seen: both sides of surfaces and of open
         solids, the outside of closed solids (default); "TOP" the top
         (outer) side only; "BOTT" the bottom (inner) side only; "BOTH" both
         sides always.
   Warnings: 2 for an unknown keyword. */
void survis(const char *option);

/* Switches the lighting of shaded 3-D output on or off. With lighting off,
   shaded surfaces and solids are coloured by their values or in the
   current colour; with it on, by the lights and materials below. Call at
   levels 1..3. The default is "OFF".
   mode: "OFF" (default) or "ON".
   Warnings: 2 for an unknown keyword. */
void light(const char *mode);
/* Switches one of the eight lights on or off. Call after tlvini (before it
   the call gives warning 3 and tlvini resets the setting). By default light
   1 is on and the others are off.
   id: the light number, 1 to 8.
   mode: "ON" or "OFF".
   Warnings: 2 for a light number out of range or an unknown keyword. */
void litmod(int id, const char *mode);
/* Places a light. Call at levels 1..3; in a 3-D axis system the position
   is fixed at once, otherwise when the next graf3d opens its box. The
   default is the box point (4, -5, 4).
   id: the light number, 1 to 8.
   x, y, z: the position, as kind says; for "ANGL": x the horizontal angle
         in degrees (0 on the +Y side, 90 on the +X side), y the angle above
         the XY plane in degrees, z the distance from the box centre in box
         units.
   kind: "ABS" absolute box coordinates, "USER" user coordinates of the
         axes, "ANGL" angles and a distance.
   Warnings: 2 for a light number out of range or an unknown keyword. */
void litpos(int id, double x, double y, double z, const char *kind);
/* Sets an intensity or the attenuation of a light. Call at levels 1..3.
   id: the light number, 1 to 8.
   value: the value (not negative). Intensities apply to red, green and
         blue alike.
   key: "AMBI" ambient intensity (default 0), "DIFF" diffuse intensity
         (default 1), "SPEC" specular intensity (default 1), "CONS" constant
         attenuation (default 1), "LINE" attenuation with the distance
         (default 0), "QUAD" attenuation with the square of the distance
         (default 0).
   Warnings: 1 for a negative value; 2 for a light number out of range or
         an unknown keyword. */
void litopt(int id, double value, const char *key);
/* Sets an intensity of a light as separate red, green and blue values.
   Call at levels 1..3.
   id: the light number, 1 to 8.
   r, g, b: the intensities of red, green and blue (not negative).
   key: "AMBI" ambient, "DIFF" diffuse, "SPEC" specular.
   Warnings: 1 for a negative value; 2 for a light number out of range or
         an unknown keyword. */
void litop3(int id, double r, double g, double b, const char *key);
/* Sets a material property of lit surfaces. Call at levels 1..3. The
   reflection values apply to the front (top) side; the exponent applies to
   the side chosen with setfce.
   value: the value (not negative), for red, green and blue alike.
   key: "AMBI" ambient reflection (default 0.2), "DIFF" diffuse reflection
         (default 0.8), "SPEC" specular reflection (default 0), "EXPO" the
         specular exponent (default 0).
   Warnings: 1 for a negative value; 2 for an unknown keyword. */
void matopt(double value, const char *key);
/* Sets a reflection of lit surfaces as separate red, green and blue
   values, for the side chosen with setfce. Call at levels 1..3.
   r, g, b: the reflection of red, green and blue (not negative).
   key: "AMBI" ambient, "DIFF" diffuse, "SPEC" specular.
   Warnings: 1 for a negative value; 2 for an unknown keyword. */
void matop3(double r, double g, double b, const char *key);

/* Starts the z-buffer, which hides the covered parts of shaded 3-D output
   pixel by pixel. It needs a raster output, or a PostScript or PDF page,
   where the shaded output becomes a picture placed on the page when
   zbffin ends it. Call at levels 1..3, before the shaded routines.
   Returns: 0 started, 1 failed, 2 started on an old depth buffer that was
         still there.
   Warnings: 40 when the output format cannot hold a z-buffer; 53 when
         memory runs out; 120 when a z-buffer is already in use. */
int zbfini(void);
/* Ends the z-buffer of zbfini (and draws its picture on a page format).
   Call at levels 1..3.
   Warnings: 115 when no z-buffer was started. */
void zbffin(void);
/* Resets all depths of the z-buffer, so that later output is drawn over
   what is there (zbfres), or erases the picture drawn so far (zbfers).
   Call at levels 1..3, between zbfini and zbffin.
   Warnings: 115 when no z-buffer was started. */
void zbfres(void);
void zbfers(void);
/* Switches the depth test of the z-buffer on or off; with it off, zbfini
   makes the picture without a depth buffer and later output simply covers
   earlier output. Call after tlvini and before zbfini (before tlvini the
   call gives warning 3 and tlvini resets the setting). The default is "ON".
   mode: "ON" (default) or "OFF".
   Warnings: 2 for an unknown keyword. */
void zbfmod(const char *mode);
/* Sets the resolution of the z-buffer picture on PostScript and PDF pages
   relative to the normal picture resolution. Call after tlvini and before
   zbfini (before tlvini the call gives warning 3 and tlvini resets the
   setting). The default is 1.5.
   factor: the factor, 1 to 10.
   Warnings: 2 for a factor out of range. */
void zbfscl(double factor);
/* Draws one line between two user points through the z-buffer, in the
   current colour. Call at level 3, between zbfini and zbffin.
   x1, y1, z1: the first point in user coordinates.
   x2, y2, z2: the second point in user coordinates.
   Warnings: 35 when the axis system is not one of graf3d; 115 when no
         z-buffer was started. */
void zbflin(double x1, double y1, double z1, double x2, double y2, double z2);
/* Draws one triangle through the z-buffer with a colour at each corner,
   shaded between them. Call at level 3, between zbfini and zbffin.
   xray, yray, zray: the three corners in user coordinates.
   iray: the three colour indices of the corners.
   Warnings: 35 when the axis system is not one of graf3d; 115 when no
         z-buffer was started. */
void zbftri(const double *xray, const double *yray, const double *zray, const int *iray);
/* Sets the range of values that the colour scale covers on shaded surfaces
   and filled contours in 3-D, in place of the range of the data (or the Z
   axis). Call after tlvini (before it the call gives warning 3 and tlvini
   resets the setting).
   zmin, zmax: the values of the first and the last colour.
   Warnings: 2 when zmin equals zmax or a value is not a number. */
void zscale(double zmin, double zmax);
/* The depth list hides covered parts of shaded 3-D output on formats
   without a z-buffer (vector formats): between dbfini and dbffin the shaded
   polygons are collected, then sorted by depth and drawn from the farthest
   to the nearest. dbfmod("OFF") draws polygons at once again without ending
   the list, "ON" (the default) collects; call it after tlvini (before it
   the call gives warning 3 and tlvini resets the setting). Call dbfini and
   dbffin at levels 1..3.
   mode: "ON" (default) or "OFF".
   Returns: dbfini: 0 the list is open, 1 it could not be opened.
   Warnings: 120 when a depth list is already open (dbfini); 115 when none
         is open (dbffin); 2 for an unknown keyword (dbfmod). */
int dbfini(void);
void dbffin(void);
void dbfmod(const char *mode);
/* Exports the shaded 3-D output as a PLY file: after plyini every shaded
   polygon is also collected, with a colour per corner; plyfin writes the
   collected polygons to an ASCII PLY file and ends the collection. The plot
   itself is drawn as usual. Call plyini after tlvini (before it the call
   gives warning 3 and tlvini resets the setting), plyfin at levels 1..3.
   option: "STAN", the only option.
   file: the name of the PLY file (at most 256 characters); an existing
         file is treated as filmod says.
   object: a name written into the file's header as a comment (at most 80
         characters).
   Warnings: 190 when plyini is called again before plyfin; 191 for plyfin
         without plyini; 2 for an unknown keyword; 36 when the file cannot be
         written; 168 to 170 when filmod refuses the file. */
void plyini(const char *option);
void plyfin(const char *file, const char *object);

/* Draws shaded solids in the current 3-D axis system (graf3d), filled in
   the current colour or lit (light), with the mesh of surmsh, turned by
   rot3d and tr3rot. Call at level 3. Lengths are in user units: radii
   along the X axis, heights along the Z axis.
   xm, ym, zm: the centre of sphe3d, disk3d, torus3d, plat3d and symb3d; the
         centre of the base of cone3d and cyli3d (in user coordinates).
   r: the radius of the sphere, of the cone's base, of the cylinder, tube or
         pike.
   h1, h2: cone3d: the larger is the height of the full cone, the smaller
         the height where it is cut off (equal heights: the full cone).
   h: cyli3d: the height of the cylinder; torus3d: its thickness along z.
   x1, y1, z1: tube3d, pike3d: the start point (user coordinates).
   x2, y2, z2: tube3d, pike3d: the end point; a pike narrows to a tip
         there.
   r1, r2: disk3d: the inner and outer radius of the flat ring (r1 <= r2);
         torus3d: the inner and outer radius (r1 < r2).
   a1, a2: torus3d: the start and end angle in degrees (a part of the ring
         when less than 360 apart).
   xl: plat3d: the edge length of the polyhedron.
   type: plat3d: "CUBE", "TETR" tetrahedron, "OCTA" octahedron, "DODE"
         dodecahedron, "ICOS" icosahedron.
   nsym: symb3d: the symbol, 0 cube, 1 tetrahedron, 2 octahedron, 3
         dodecahedron, 4 icosahedron, 5 sphere; its size is set with hsym3d
         (setres3d for the cube).
   n1, n2: the fineness: the number of pieces around and along the solid (at
         least 1; at least 2 for torus3d).
   Warnings: 2 for too few pieces, wrong radii or an unknown keyword; 8 for
         a torus end angle not greater than its start angle; 35 when the axis
         system is not one of graf3d; 40 when shaded output needs a z-buffer
         that the output format lacks. */
void sphe3d(double xm, double ym, double zm, double r, int n1, int n2);
void cone3d(double xm, double ym, double zm, double r, double h1, double h2, int n1, int n2);
void cyli3d(double xm, double ym, double zm, double r, double h, int n1, int n2);
void tube3d(double x1, double y1, double z1, double x2, double y2, double z2, double r, int n1, int n2);
void pike3d(double x1, double y1, double z1, double x2, double y2, double z2, double r, int n1, int n2);
void disk3d(double xm, double ym, double zm, double r1, double r2, int n1, int n2);
void torus3d(double xm, double ym, double zm, double r1, double r2, double h, double a1, double a2, int n1, int n2);
void plat3d(double xm, double ym, double zm, double xl, const char *type);
void symb3d(int nsym, double xm, double ym, double zm);

/* ---- Dialog widgets ---------------------------------------------------- */

/* Opens a dialog: makes its main widget, to which the widget creators
   (wglab, wgbut, wgtxt, ...) add widgets; wgfin shows the dialog and waits
   until it is closed. A wgini inside a callback of an open dialog opens a
   nested dialog. Widgets are placed one after the other in their parent's
   layout, or where swgpos and swgsiz say in a "FORM" parent. Texts are
   8-bit strings in the encoding of swgopt(..., "CODI"). Errors are shown
   in message boxes. Can be called at any level.
   layout: "VERT" children one below the other, "HORI" side by side,
         "FORM" at the positions and sizes given with swgpos and swgsiz.
   Returns: the identifier of the main widget, or -1 on failure. */
int wgini(const char *layout);
/* Shows the dialog opened with wgini and runs it until it is closed (by
   OK, Quit, the close box or sendok). The values of its widgets can still
   be read afterwards with the gwg... routines. */
void wgfin(void);
/* Tells which widget system the library has.
   Returns: always 3. */
int gwggui(void);
/* Adds a base widget: an invisible container that holds other widgets in
   its own layout, inside a main or base widget.
   ip: the identifier of the parent widget.
   layout: "VERT" children one below the other, "HORI" side by side,
         "FORM" at the positions and sizes of swgpos and swgsiz.
   Returns: the identifier of the new widget, or -1 on failure. */
int wgbas(int ip, const char *layout);
/* Adds a label: a line of text that the user cannot change (swgtxt can),
   justified as swgjus says.
   ip: the identifier of the parent widget.
   text: the text of the label.
   Returns: the identifier of the new widget, or -1 on failure. */
int wglab(int ip, const char *text);
/* Adds an icon read from an icon file (or the icon chosen with
   swgiop(..., "ICON")); wgpicon makes a push button of it.
   ip: the identifier of the parent widget.
   label: a text shown as the tool tip ("" for none).
   nw, nh: the width and height of the icon in pixels (0, 0: the size in
         the file).
   file: the name of the icon file.
   Returns: the identifier of the new widget, or -1 when the icon cannot be
         loaded. */
int wgicon(int ip, const char *label, int nw, int nh, const char *file);
/* Adds a picture given as pixel data; wgpimg makes a push button of it.
   ip: the identifier of the parent widget.
   label: a text shown as the tool tip ("" for none).
   data: the pixels, nw x nh of three bytes each (red, green, blue), rows
         from the top.
   nw, nh: the width and height of the picture in pixels.
   Returns: the identifier of the new widget, or -1 on failure. */
int wgimg(int ip, const char *label, const unsigned char *data, int nw, int nh);
/* Adds a separator line (horizontal or vertical by swgtyp(..., "SEP"), in
   the style of swgopt(..., "SEPA")), or a separator in a pull-down menu
   when the parent is one.
   ip: the identifier of the parent widget or pull-down menu.
   Returns: the identifier of the new widget, or -1 on failure. */
int wgsep(int ip);
/* Adds a check button, which the user switches on and off.
   ip: the identifier of the parent widget.
   label: the text beside the button.
   ival: the starting state: 1 on, 0 (or anything else) off.
   Returns: the identifier of the new widget, or -1 on failure. */
int wgbut(int ip, const char *label, int ival);
/* Adds an OK button (wgok), which closes the dialog and keeps its values,
   or a Quit button (wgquit), which closes it as if cancelled.
   ip: the identifier of the parent widget.
   Returns: the identifier of the new widget, or -1 on failure. */
int wgok(int ip);
int wgquit(int ip);
/* Adds a push button; pressing it calls the callbacks of swgcbk or swgcb
   and sets its state (gwgbut) to 1.
   ip: the identifier of the parent widget.
   label: the text on the button.
   Returns: the identifier of the new widget, or -1 on failure. */
int wgpbut(int ip, const char *label);
/* Adds a push button that shows an icon from a file; see wgicon.
   ip: the identifier of the parent widget.
   label: a text shown as the tool tip ("" for none).
   nw, nh: the width and height of the icon in pixels (0, 0: the size in
         the file).
   file: the name of the icon file.
   Returns: the identifier of the new widget, or -1 when the icon cannot be
         loaded. */
int wgpicon(int ip, const char *label, int nw, int nh, const char *file);
/* Adds a push button that shows a picture; see wgimg.
   ip: the identifier of the parent widget.
   label: a text shown as the tool tip ("" for none).
   data: the pixels, nw x nh of three bytes each (red, green, blue), rows
         from the top.
   nw, nh: the width and height of the picture in pixels.
   Returns: the identifier of the new widget, or -1 on failure. */
int wgpimg(int ip, const char *label, const unsigned char *data, int nw, int nh);
/* Adds a pull-down menu to the menu bar of the main window, or a submenu
   to a pull-down menu: with a text (wgpop) or a picture (wgpopb). Entries
   are added with wgapp or wgappb.
   ip: the identifier of the main widget or of a pull-down menu.
   label: the title of the menu.
   data: the pixels of the title picture, nw x nh of three bytes each (red,
         green, blue), rows from the top.
   nw, nh: the width and height of the picture in pixels.
   Returns: the identifier of the new menu, or -1 on failure. */
int wgpop(int ip, const char *label);
int wgpopb(int ip, const unsigned char *data, int nw, int nh);
/* Adds an entry to a pull-down menu, with a text (wgapp) or a picture
   (wgappb); choosing it calls its callbacks (swgcbk, swgcb).
   ip: the identifier of the pull-down menu.
   label: the text of the entry.
   data: the pixels of the picture, nw x nh of three bytes each (red,
         green, blue), rows from the top.
   nw, nh: the width and height of the picture in pixels.
   Returns: the identifier of the new entry, or -1 on failure. */
int wgapp(int ip, const char *label);
int wgappb(int ip, const unsigned char *data, int nw, int nh);
/* Adds a command button that runs a program when pressed. The command is
   split at blanks into the program and its arguments and run without a
   shell; a failure is shown in a message box.
   ip: the identifier of the parent widget.
   label: the text on the button.
   command: the command line.
   Returns: the identifier of the new widget, or -1 on failure. */
int wgcmd(int ip, const char *label, const char *command);
/* Adds a scale (slider) with an optional label above it and the current
   value shown beside it (swgopt(..., "SLID")); horizontal or vertical by
   swgtyp(..., "SCALE"), in steps of swgstp.
   ip: the identifier of the parent widget.
   label: the title of the scale ("" for none).
   xmin, xmax: the values at the two ends.
   xval: the starting value, within xmin..xmax.
   ndez: the number of decimals of the value shown.
   Returns: the identifier of the scale, or -1 on failure (a value outside
         the range is refused). */
int wgscl(int ip, const char *label, double xmin, double xmax, double xval, int ndez);
/* Adds a progress bar, set later with swgval; its look is chosen with
   swgtyp(..., "PBAR") and swgopt(..., "PBAR").
   ip: the identifier of the parent widget.
   xmin, xmax: the values of the empty and the full bar (0 <= xmin < xmax).
   xstp: the step in which the bar grows (0 <= xstp < xmax - xmin).
   Returns: the identifier of the bar, or -1 on failure. */
int wgpbar(int ip, double xmin, double xmax, double xstp);
/* Adds a scrolled text: a box of lines to which swgtxt appends one line at
   a time.
   ip: the identifier of the parent widget.
   nsize: the number of lines visible (greater than 0).
   nmax: the most lines kept; older lines are dropped (greater than 0).
   Returns: the identifier of the new widget, or -1 on failure. */
int wgstxt(int ip, int nsize, int nmax);
/* Adds a text field in which the user types one line of text, checked by
   the verify mask of swgopt(..., "VERI").
   ip: the identifier of the parent widget.
   text: the starting text (at most 256 characters kept).
   Returns: the identifier of the new widget, or -1 on failure. */
int wgtxt(int ip, const char *text);
/* Adds a text field with a label on its left in one row.
   ip: the identifier of the parent widget.
   label: the text of the label.
   text: the starting text of the field (at most 256 characters kept).
   nwth: the width of the field in percent of the row.
   Returns: the identifier of the text field, or -1 on failure. */
int wgltxt(int ip, const char *label, const char *text, int nwth);
/* Adds a file widget: an entry in the "File" menu of the main window that
   opens a file selection dialog, and (unless swgopt("NOFI", "FILE")) a
   field that shows the chosen file name.
   ip: the identifier of the parent widget.
   label: the text of the menu entry.
   file: the starting file name.
   mask: the file mask of the selection dialog, for example "*.dat".
   Returns: the identifier of the file field, or -1 on failure. */
int wgfil(int ip, const char *label, const char *file, const char *mask);
/* Adds a draw widget: an area in which the library can plot while the
   dialog runs (screen output after setxid(gwgxid(id), "WIDG")). Its
   height is its width times the factor of swgdrw; scroll bars by
   swgtyp(..., "DRAW").
   ip: the identifier of the parent widget.
   Returns: the identifier of the new widget, or -1 on failure. */
int wgdraw(int ip);
/* Sizes the main window to its widgets and shows it before wgfin runs the
   dialog, for example to draw into a draw widget first. A second call
   does nothing. */
void reawgt(void);
/* Handles the events that are waiting for an open dialog or a screen
   window, and returns at once; useful in a long computation. Can be called
   at any level. */
void doevnt(void);
/* Closes the dialog as if its OK button had been pressed. */
void sendok(void);
/* Widget callbacks, fired by the dialog loop: (id); (id, user data);
   (id, row, column) for tables or (id, width, height) for a resized main
   widget; (id, direction -1 or 1) for the mouse wheel over a draw widget. */
typedef void (*TlvWidgetFunc)(int id);
typedef void (*TlvWidgetDataFunc)(int id, void *udata);
typedef void (*TlvWidgetFunc2)(int id, int i1, int i2);
typedef void (*TlvWidgetFunc3)(int id, int i);
/* Registers the routine that the dialog calls when the widget is used
   (a button pressed, a text entered as swgopt(..., "CALL") says, a scale
   moved as swgopt(..., "SCRO") says, a list item chosen, ...). Not for
   main, base and label widgets; on a radio box it applies to all its
   items. A later call replaces the routine. Call while the dialog is open.
   id: the identifier of the widget.
   callback: the routine, called with the widget's identifier. */
void swgcbk(int id, TlvWidgetFunc callback);
/* Registers a routine as swgcbk does, called with the widget's identifier
   and a value of the program's own. Call while the dialog is open.
   id: the identifier of the widget.
   callback: the routine, called with the identifier and udata.
   udata: the value passed to the routine. */
void swgcb(int id, TlvWidgetDataFunc callback, void *udata);
/* Registers the routine called when a cell of a table is chosen (with its
   row and column), or when the main widget is resized (with its new width
   and height in pixels). Call while the dialog is open.
   id: the identifier of a table or of the main widget.
   callback: the routine, called with the identifier and the two values. */
void swgcb2(int id, TlvWidgetFunc2 callback);
/* Registers the routine called when the mouse wheel turns over a draw
   widget. Call while the dialog is open.
   id: the identifier of a draw widget.
   callback: the routine, called with the identifier and the direction (-1
         or 1). */
void swgcb3(int id, TlvWidgetFunc3 callback);
/* Reads the state of a check button (1 on, 0 off) or of a push button (1
   after it was pressed, until swgbut sets it back). Call after wgini, also
   after the dialog ended.
   id: the identifier of the button.
   Returns: the state, or -1 for a wrong identifier. */
int gwgbut(int id);
/* Reads the value of a scale, or the scroll position of a draw widget.
   Call after wgini, also after the dialog ended.
   id: the identifier of the scale or draw widget; for a draw widget the
         negative identifier reads the vertical scroll bar.
   Returns: the value (0 for a draw widget without scroll bars), or -1 for
         a wrong identifier. */
double gwgscl(int id);
/* Reads the text of a text field. Call after wgini, also after the dialog
   ended.
   id: the identifier of the text field.
   ctext: receives the text, at most 256 characters (the buffer must hold
         257 bytes). */
void gwgtxt(int id, char *ctext);
/* Gives the window handle of a widget, for example for setxid with a draw
   widget. Call after wgini.
   id: the identifier of the widget.
   Returns: the handle (0 for widgets without a window of their own), or -1
         for a wrong identifier. */
int gwgxid(int id);

/* ---- Dialog widgets: options, values, lists and modal dialogs ---------- */

/* Sets the default width of later widgets. The options of swg... routines
   apply to widgets and windows made afterwards; they need no open dialog
   and stay in force for the rest of the program. The default is 20.
   n: the width, greater than 0 in characters, or -100..-1 in percent of
         the screen width. */
void swgwth(int n);
/* Sets the spacing between later widgets. The defaults are 4 and 0.5.
   x: the horizontal space in character widths, or below 0 in percent of
         the screen width (not below -100).
   y: the vertical space in line heights, or below 0 in percent of the
         screen width (not below -100). */
void swgspc(double x, double y);
/* Sets the step of later scales (wgscl). By default a scale has 100 steps
   between its ends.
   step: the step in the units of the scale (greater than 0). */
void swgstp(double step);
/* Sets the height of later draw widgets as a factor of their width. The
   default is 1.
   factor: the factor, greater than 0 and less than 1000. */
void swgdrw(double factor);
/* Sets a colour of later widgets.
   r, g, b: the red, green and blue parts, 0 to 1.
   key: "BACK" the background of widgets, "FORE" their text colour, "SCRO"
         the background of scales, "LTEX" the background of labelled text
         fields, "PBAR" the bar of progress bars (default green), "RESE"
         back to the standard colours (r, g, b are ignored). */
void swgclr(double r, double g, double b, const char *key);
/* Chooses the entries of the main window's menu bar. By default the OK
   and Quit entries and the Help menu are shown.
   key: "NOOK", "NOQU", "NOHE" leave out the OK entry, the Quit entry or
         the Help menu; "OK", "QUIT", "HELP" show it again. */
void swgpop(const char *key);
/* Sets the look of one kind of later widgets.
   value: for "LIST": "AUTO" scroll bars when the items do not fit
         (default), "SCRO" always, "NOSC" never, "VSCR" a vertical one
         always; "BOX": "VERT" items of radio boxes one below the other
         (default), "HORI" side by side, "GRID" in rows and columns;
         "SCALE": "HORI" (default) or "VERT"; "DRAW": "NOSC" no scroll bars
         (default), "SCRO" scroll bars; "PBAR": "HORI" (default) or "VERT";
         "TABLE": "AUTO" (default), "SCRO", "NOSC" as for lists; "MAIN":
         "NOSC" (default) or "SCRO" a main window with scroll bars, "RESI"
         (default) or "NORE" whether it can be resized; "FILE": "OPEN"
         (default) or "SAVE" the kind of file dialog; "SEP": "HORI"
         (default) or "VERT" separators; "POPUP": "MENU" pull-down menus
         (default) or "STRI" plain entries in the menu bar; "TEXT": "EDIT"
         editable text fields (default), "NOED" read-only, "PASS" hidden
         input of passwords.
   kind: the kind of widget, "LIST", "BOX", "SCALE", "DRAW", "PBAR",
         "TABLE", "MAIN", "FILE", "SEP", "POPUP" or "TEXT" (the first three
         characters count). */
void swgtyp(const char *value, const char *kind);
/* Sets the justification of the texts of later labels, buttons or table
   cells. The defaults are "LEFT" for labels and "CENT" for buttons and
   tables.
   value: "LEFT", "CENT" or "RIGH".
   kind: "LABE" labels, "BUTT" buttons, "TABL" table cells. */
void swgjus(const char *value, const char *kind);
/* Sets a named option of later widgets and dialogs (the first value of each
   list is the default unless said otherwise).
   value: for "POSI": "STAN", or "CENT" to centre the main window on the
         screen; "FILE": "FIEL" (default) or "NOFI" whether wgfil shows a
         field; "BACK": the name of a BMP file for the background of main
         windows; "MASK": "STAN" file masks shown as "Mask (mask)", or
         "USER" the mask taken as the filter text; "DWGF" or "DIAL":
         "STAN", or "TOP" modal dialogs on top of all windows; "CALL":
         "RETU" text fields call back on Return, "CHAN" on every change,
         "BOTH"; "SCRO": "BUTT" scales call back when the mouse button is
         released, "TRAC" while moving, "END" at the end; "CLOS": "QUIT"
         closing the main window acts as Quit, "OK" as OK; "EDIT": "OFF" or
         "ON" editable table cells; "FRAM": "ON" (default) or "OFF" frames
         around tables and draw widgets; "HEAD": "NONE", "COLU", "ROWS",
         "BOTH" the header row, column or both of tables; "BORD": "BOTH"
         (default), "NONE", "ROWS", "COLU" the cell borders of tables;
         "PBAR": "NOSM"/"SMOO" smooth bar, "BACK"/"NOBA" background,
         "FRAM"/"NOFR" frame, "NOLA"/"LABE" value label of progress bars;
         "VERI": the verify mask of text fields and table cells: "NONE",
         "INTE" integers, "FLOA" or "DLOA" or "EFLO" numbers, "DIGI"
         digits, "ALPH" letters, "NALP" letters and digits, "EMAI" e-mail
         addresses, "TIME", "DATE", "PHON" telephone numbers, "HEXA",
         "OCT"; "SEPA": "STAN", "SING", "DOUB", "DASH", "DDAS" the line style
         of separators; "SLID": "VALU" scales show their value, "NOVA" not;
         "CODI": the encoding of texts, "ANSI" (Latin-1), "UTF8", "RUSS"
         (Cyrillic, code page 1251), "GREE" (Greek, ISO 8859-7); "MAIN":
         "FULL" a main window of the size of the screen.
   key: the option, "POSI", "FILE", "BACK", "MASK", "DWGF", "DIAL", "CALL",
         "SCRO", "CLOS", "EDIT", "FRAM", "HEAD", "BORD", "PBAR", "VERI",
         "SEPA", "SLID", "CODI" or "MAIN". */
void swgopt(const char *value, const char *key);
/* Sets an integer option of later widgets.
   value: for "LIST" the visible lines of lists (default 8, at least 1);
         "TABL" the visible rows of tables (default 8, at least 1); "DLIS"
         the width of the opened drop-down list (> 0 in characters, < 0 in
         pixels, 0 automatic: default); "ICON" the number of a system icon
         (32512 to 32518) that wgicon and wgpicon show, or -1 to read icon
         files (default); "VMAR" and "HMAR" are accepted and have no effect.
   key: "LIST", "TABL", "DLIS", "VMAR", "HMAR" or "ICON". */
void swgiop(int value, const char *key);
/* Sets the character that separates the items of list strings (wglis,
   wgdlis, wgbox, dwglis, itmstr, ...) and the lines of swghlp. The default
   is "|".
   chars: a string whose first character is taken.
   key: "SEP", the only key. */
void swgmix(const char *chars, const char *key);
/* Sets extra space around later widgets placed by the layout. The
   defaults are 0.
   value: the space in pixels.
   key: "LEFT", "TOP", "RIGH" or "BOTT", the side. */
void swgmrg(int value, const char *key);
/* Sets the title of the next main windows.
   title: the title (at most 132 characters). */
void swgtit(const char *title);
/* Sets the text shown by the Help menu of the next main windows.
   text: the text; the separator of swgmix starts a new line. */
void swghlp(const char *text);
/* Sets the position of the next main window on the screen, and of later
   widgets in a "FORM" parent (relative to the parent).
   x, y: the upper left corner in pixels. */
void swgpos(int x, int y);
/* Sets the size of the next main window, and of later widgets in a "FORM"
   parent.
   w, h: the width and height in pixels. */
void swgsiz(int w, int h);
/* Sets position and size at once, as swgpos and swgsiz do.
   x, y: the upper left corner in pixels.
   w, h: the width and height in pixels. */
void swgwin(int x, int y, int w, int h);
/* Sets one extra space around later widgets, as swgmrg does.
   value: the space in pixels.
   i: the side: 0 left, 1 top, 2 right, 3 bottom (other numbers change
         nothing). */
void swgoff(int value, int i);
/* Sets the font of later widgets; its height sets their line height.
   font: the font name, or "STANDARD" for the standard font.
   height: the font height in pixels, 1 to 1000 (ignored for "STANDARD"). */
void swgfnt(const char *font, int height);
/* Adds a list box (wglis), a drop-down list (wgdlis) or a box of radio
   buttons (wgbox) whose items come from a list string.
   ip: the identifier of the parent widget.
   list: the items separated by "|" (or the separator of swgmix), for
         example "red|green|blue".
   isel: the item selected at the start, counted from 1 (0: none).
   Returns: the identifier of the new widget (of wgbox: that of its first
         item, which names the box), or -1 on failure. */
int wglis(int ip, const char *list, int isel);
int wgdlis(int ip, const char *list, int isel);
int wgbox(int ip, const char *list, int isel);
/* Changes an attribute of a widget in an open dialog.
   id: the identifier of the widget.
   value: for "STAT": "ACTI" active, "INAC" greyed out, "INVI" hidden; for
         "LIST": a new item list of a list or drop-down list; for "CLOS" (the
         main window's close box): "ACTI", "INAC", "INVI"; for "MENU",
         "MINI", "MAXI" (the system menu, minimize and maximize box of a main
         window): "ON" or "OFF"; for "ICON": the name of an icon file for
         the main window; for "WGST": "RESE" to empty a list or scrolled
         text.
   key: "STAT", "LIST", "CLOS", "MENU", "MINI", "MAXI", "ICON" or "WGST". */
void swgatt(int id, const char *value, const char *key);
/* Sets the state of a check button (1 on, 0 off); for a push button, 1
   presses it (its callbacks run in the dialog loop) and 0 clears its
   state. Call while the dialog is open.
   id: the identifier of the button.
   ival: the new state. */
void swgbut(int id, int ival);
/* Gives the keyboard focus to a widget. Call while the dialog is open.
   id: the identifier of the widget. */
void swgfoc(int id);
/* Selects an item of a list or drop-down list (swglis) or of a radio box
   (swgbox). Call while the dialog is open.
   id: the identifier of the list or box.
   n: the item, counted from 1 (0: none selected). */
void swglis(int id, int n);
void swgbox(int id, int n);
/* Sets the value of a scale, or the scroll position of a draw widget.
   Call while the dialog is open.
   id: the identifier of the scale or draw widget; for a draw widget the
         negative identifier sets the vertical scroll bar.
   value: the value, within the range of the scale. */
void swgscl(int id, double value);
/* Sets the value of a progress bar and handles waiting events, so that the
   window stays alive during a long computation. Call while the dialog is
   open.
   id: the identifier of the progress bar.
   value: the value, within the range of the bar. */
void swgval(int id, double value);
/* Writes a number into a text field. Call while the dialog is open.
   id: the identifier of the text field.
   value: the integer (swgint) or the number (swgflt).
   ndig: swgflt: the number of decimals (-2 automatic). */
void swgint(int id, int value);
void swgflt(int id, double value, int ndig);
/* Sets the text of a label, button or text field, or appends a line to a
   scrolled text (wgstxt). Call while the dialog is open.
   id: the identifier of the widget.
   text: the text (at most 256 characters in a text field). */
void swgtxt(int id, const char *text);
/* Sets the file name of a file widget. Call while the dialog is open.
   id: the identifier of the file field.
   file: the file name (at most 256 characters). */
void swgfil(int id, const char *file);
/* Gives a widget its own background (swgbgd) or text colour (swgfgd). Call
   while the dialog is open.
   id: the identifier of the widget.
   r, g, b: the red, green and blue parts, 0 to 1. */
void swgbgd(int id, double r, double g, double b);
void swgfgd(int id, double r, double g, double b);
/* Reads the state of a widget in an open dialog.
   id: the identifier of the widget.
   key: "STAT", the only key.
   Returns: 0 active, 1 greyed out, 2 hidden; -1 on error. */
int gwgatt(int id, const char *key);
/* Reads the selected item of a list or drop-down list (gwglis) or of a
   radio box (gwgbox). Call after wgini, also after the dialog ended.
   id: the identifier of the list or box.
   Returns: the item counted from 1 (0 none), or -1 on error. */
int gwglis(int id);
int gwgbox(int id);
/* Reads the size of a widget (not of main, base and menu widgets). Call
   after wgini.
   id: the identifier of the widget.
   nw, nh: receive the width and height in pixels. */
void gwgsiz(int id, int *nw, int *nh);
/* Reads the text of a text field as an integer (gwgint) or as a number
   (gwgflt; "D" as exponent letter is accepted). Call after wgini, also
   after the dialog ended.
   id: the identifier of the text field.
   Returns: the number, or 0 on error. */
int gwgint(int id);
double gwgflt(int id);
/* Reads the file name of a file widget. Call after wgini, also after the
   dialog ended.
   id: the identifier of the file field.
   cfile: receives the file name, at most 256 characters (the buffer must
         hold 257 bytes). */
void gwgfil(int id, char *cfile);
/* Picks one item of a list string, whose items are separated by "|" (or
   the separator of swgmix). Needs no dialog.
   clist: the list string, for example "red|green|blue".
   n: the item, counted from 1.
   Returns: a new string with the item (in C, free it with free), or NULL for an
         item number out of range (with a message box). */
char *itmstr(const char *clist, int n);
/* Counts the items of a list string, whose items are separated by "|" (or
   the separator of swgmix). Needs no dialog.
   clist: the list string.
   Returns: the number of items (an empty list has one). */
int itmcnt(const char *clist);
/* Appends an item to a list string, with the separator "|" (or that of
   swgmix) between; trailing blanks of both are dropped. Needs no dialog.
   clist: the list string, changed in place; it needs room for the item and
         two more bytes.
   item: the item to append. */
void itmcat(char *clist, const char *item);
/* Appends an item to a list string as itmcat does, within a buffer of a
   given size. Needs no dialog.
   clist: the list string, changed in place.
   nmax: the size of the buffer clist in bytes; what does not fit is cut
         off, with a message box.
   item: the item to append. */
void itmncat(char *clist, int nmax, const char *item);
/* Shows a message in a box with an OK button and waits until it is
   closed. Needs no open dialog.
   text: the message; the separator of swgmix starts a new line. */
void msgbox(const char *text);
void dwgmsg(const char *text);
/* Asks a Yes/No question in a box. Needs no open dialog.
   text: the question; the separator of swgmix starts a new line.
   ival: not 0 makes Yes the default button, 0 No.
   Returns: 1 for Yes, 0 for No. */
int dwgbut(const char *text, int ival);
/* Lets the user choose an item of a list in a box. Needs no open dialog.
   prompt: the text above the list.
   list: the items separated by "|" (or the separator of swgmix).
   isel: the item selected at the start, counted from 1.
   Returns: the chosen item, or isel when the box is cancelled (dwgerr
         tells). */
int dwglis(const char *prompt, const char *list, int isel);
/* Lets the user type a text in a box. Needs no open dialog.
   prompt: the text above the field.
   text: the starting text.
   Returns: a new string (in C, free it with free): the text typed, or text when
         the box is cancelled (dwgerr tells). */
char *dwgtxt(const char *prompt, const char *text);
/* Lets the user choose a file in a file dialog (open or save by swgtyp(...,
   "FILE")). Needs no open dialog.
   prompt: the title of the dialog.
   file: the starting file name.
   mask: the file mask, for example "*.dat".
   Returns: a new string (in C, free it with free): the chosen file, or file
         when the dialog is cancelled (dwgerr tells). */
char *dwgfil(const char *prompt, const char *file, const char *mask);
/* Tells how the last dwglis, dwgtxt or dwgfil ended.
   Returns: 0 with OK, 1 cancelled. */
int dwgerr(void);
/* Adds a table of text cells in rows and columns, with a header row or
   column as swgopt(..., "HEAD") says. Cells are addressed by row and
   column counted from 1; 0 is the header row or column.
   ip: the identifier of the parent widget.
   nrows, ncols: the number of data rows and columns.
   Returns: the identifier of the table, or -1 on failure. */
int wgtbl(int ip, int nrows, int ncols);
/* Sets the widths of the first columns of later tables.
   xray: the widths, > 0 in characters, < 0 in percent of the table
         width, 0 automatic.
   n: the number of widths.
   opt: "TABL", the only option. */
void swgray(const double *xray, int n, const char *opt);
/* Sets a text or an option of table cells. Call while the dialog is open.
   id: the identifier of the table.
   ctext: the text for "VALU"; for "EDIT" "ON" or "OFF"; for "ALIG" "LEFT",
         "CENT" or "RIGH"; for "VERI" a verify mask as in swgopt(...,
         "VERI").
   irow, icol: the cell; -1 every row or every column.
   opt: "VALU" the text, "EDIT" whether the cell can be edited, "ALIG" its
         justification, "VERI" its verify mask. */
void swgtbs(int id, const char *ctext, int irow, int icol, const char *opt);
/* Writes an integer into table cells, or sets their colours. Call while
   the dialog is open.
   id: the identifier of the table.
   ival: the integer for "VALU"; a colour for "BACK" and "FORE" as red +
         256 green + 65536 blue (0 to 255 each); for "SYST" any value.
   irow, icol: the cell; -1 every row or every column.
   opt: "VALU" the value, "BACK" the background colour, "FORE" the text
         colour, "SYST" back to the standard colours. */
void swgtbi(int id, int ival, int irow, int icol, const char *opt);
/* Writes a number into table cells. Call while the dialog is open.
   id: the identifier of the table.
   xval: the number.
   ndig: the number of decimals (-2 automatic).
   irow, icol: the cell; -1 every row or every column.
   opt: "VALU", the only option. */
void swgtbf(int id, double xval, int ndig, int irow, int icol, const char *opt);
/* Writes n numbers into a row, a column or the whole table. Call while the
   dialog is open.
   id: the identifier of the table.
   xray: the numbers.
   n: the number of values.
   ndig: the number of decimals (-2 automatic).
   idx: the row or column for "ROW" and "COLU".
   opt: "ROW" a row, "COLU" a column, "RTAB" the table row by row, "CTAB"
         the table column by column. */
void swgtbl(int id, const double *xray, int n, int ndig, int idx, const char *opt);
/* Reads a table cell as a text (gwgtbs), an integer (gwgtbi) or a number
   (gwgtbf). Call after wgini, also after the dialog ended.
   id: the identifier of the table.
   irow, icol: the cell, counted from 1.
   ctext: gwgtbs: receives the text, at most 80 characters (the buffer must
         hold 257 bytes).
   Returns: gwgtbi, gwgtbf: the value (0 on error). */
void gwgtbs(int id, int irow, int icol, char *ctext);
int gwgtbi(int id, int irow, int icol);
double gwgtbf(int id, int irow, int icol);
/* Reads n numbers of a row, a column or the whole table. Call after wgini,
   also after the dialog ended.
   id: the identifier of the table.
   xray: receives the numbers.
   n: the number of values.
   idx: the row or column for "ROW" and "COLU".
   opt: "ROW" a row, "COLU" a column, "RTAB" the table row by row, "CTAB"
         the table column by column. */
void gwgtbl(int id, double *xray, int n, int idx, const char *opt);

/* ---- Quick plots ---------------------------------------------------------------- */

/* Quick plots make a complete plot in one call: at level 0 they open the
   output (the screen unless metafl chose a format) and call tlvini, then
   draw the page frame, an axis system scaled to the data (or as qplscl
   fixes it), the data and the titles of titlin, and end the plot with
   tlvfin. Settings made before (titles, axis names, colours) are used.
   qplot draws a curve, qplsca symbols only (no lines).
   x, y: the points in user coordinates.
   n: number of points. */
void qplot(const double *x, const double *y, int n);
void qplsca(const double *x, const double *y, int n);
/* Quick plot of several curves in one axis system: "FIRS" opens the plot
   with the first curve (scaled to it), "NEXT" adds a curve, "LAST" adds
   the last curve and ends the plot.
   x, y: the points in user coordinates.
   n: number of points.
   copt: "FIRS", "NEXT" or "LAST".
   Warnings: 2 for an unknown keyword; 3 for "NEXT" or "LAST" without an
         open plot. */
void qplcrv(const double *x, const double *y, int n, const char *copt);
/* Quick plot of bars from 0 to y[i] at x = 1, 2, ..., n, with the values
   written above them.
   y: the heights of the bars.
   n: number of bars, at most 100.
   Warnings: 112 for more than 100 bars (the first 100 are drawn). */
void qplbar(const double *y, int n);
/* Quick plot of a pie chart with the data values as labels.
   x: the values of the segments.
   n: number of segments. */
void qplpie(const double *x, int n);
/* Quick plot of a matrix as coloured cells, with a colour bar; the cell of
   z[i][j] lies at x = i + 1, y = j + 1.
   z: the n x m values, z[i * m + j]; values that are not numbers leave
         their cell empty.
   n, m: the matrix size (at least 1 each).
   Warnings: 2 for n or m below 1. */
void qplclr(const double *z, int n, int m);
/* Quick plot of nlev contour lines of a matrix, at equal steps from its
   smallest to its largest value, with labels; z[i][j] lies at x = i + 1,
   y = j + 1.
   z: the n x m values, z[i * m + j].
   n, m: the matrix size (at least 1 each).
   nlev: number of contour levels, 1 to 1000.
   Warnings: 2 for n or m below 1; 113 for nlev out of range (8 levels are
         drawn). */
void qplcon(const double *z, int n, int m, int nlev);
/* Fixes the scaling of the later quick plots for some axes, in place of
   the automatic scaling from the data. Can be called at any level.
   a, e: the lower and upper limit of the axis.
   org: the first label.
   step: the step between labels.
   cax: the axes to fix, any of "X", "Y", "Z" in any case (for example
         "XY"); or "XRE", "YRE", "ZRE" to make one axis automatic again,
         "RES" all three. */
void qplscl(double a, double e, double org, double step, const char *cax);

/* ---- Cursor input from screen windows ---------------------------------------- */

/* Moves the mouse pointer and/or reads a key or mouse button in the screen
   window, as csrmod says: "STAN" (default) moves the pointer to (ix, iy)
   and waits for a key or button; "SET" only moves it; "READ" only waits;
   "GET" returns the last key and the pointer position without waiting.
   Call at levels 1..3, with screen output only. Coordinates are plot units
   (0.1 mm), or pixels after csruni("PIXE").
   ix, iy: the position to move the pointer to; receive the pointer
         position after the key.
   Returns: the key: 1 to 4 the arrow keys left, up, right, down, 5 the left
         and 6 the right mouse button, 27 Escape, otherwise the character
         code; 0 none; -1 when no input can be taken.
   Warnings: 161 when the output is not a screen window. */
int csrpos(int *ix, int *iy);
/* Reads the last key pressed since the previous read, without waiting.
   Call at levels 1..3, with screen output only.
   Returns: the key as for csrpos (mouse buttons give 0), 0 for none, -1
         when no input can be taken.
   Warnings: 161 when the output is not a screen window. */
int csrkey(void);
/* Waits for one click of the left mouse button in the screen window. Call
   at levels 1..3, with screen output only.
   ix, iy: receive the position of the click, in plot units (or pixels
         after csruni("PIXE")); unchanged when the window closes first.
   Warnings: 161 when the output is not a screen window. */
void csrpt1(int *ix, int *iy);
/* Collects points in the screen window with the mouse: csrpts takes a
   point at each click of the left button until the right button is
   clicked; csrmov takes the positions of one movement with the left
   button held down; csrpol takes the corners of a polygon, drawn as
   rubber-band lines, each corner where the left button is released, until
   the right button is clicked. Call at levels 1..3, with screen output
   only.
   ix, iy: receive the points, in plot units (or pixels after
         csruni("PIXE")).
   nmax: the size of the arrays ix and iy.
   n: receives the number of points.
   iret: receives 0, or 1 when more points came than nmax (the first nmax
         are kept).
   Warnings: 161 when the output is not a screen window. */
void csrpts(int *ix, int *iy, int nmax, int *n, int *iret);
void csrmov(int *ix, int *iy, int nmax, int *n, int *iret);
void csrpol(int *ix, int *iy, int nmax, int *n, int *iret);
/* Lets the user drag a rubber-band line (csrlin) or rectangle (csrrec) in
   the screen window with the left mouse button. Call at levels 1..3, with
   screen output only.
   ix1, iy1: receive the point where the button went down, in plot units
         (or pixels after csruni("PIXE")).
   ix2, iy2: receive the point where it was released; the outputs are
         unchanged when no dragging was started.
   Warnings: 161 when the output is not a screen window. */
void csrlin(int *ix1, int *iy1, int *ix2, int *iy2);
void csrrec(int *ix1, int *iy1, int *ix2, int *iy2);
/* Chooses the units of the cursor routines. Call after tlvini (before it
   the call gives warning 3 and tlvini resets the setting). The default is
   "PLOT".
   copt: "PLOT" plot units of 0.1 mm (default), "PIXE" pixels of the
         window.
   Warnings: 2 for an unknown keyword. */
void csruni(const char *copt);
/* Chooses the pointer shown while the cursor routines wait. Call after
   tlvini (before it the call gives warning 3 and tlvini resets the
   setting). The default is "CROS".
   copt: "NONE" the window's normal pointer, "CROS" a cross hair
         (default), "ARRO" an arrow, "VARR" a vertical arrow.
   Warnings: 2 for an unknown keyword. */
void csrtyp(const char *copt);
/* Chooses what csrpos does. Call after tlvini (before it the call gives
   warning 3 and tlvini resets the setting). The default is "STAN".
   cmod: "STAN" move the pointer and wait (default), "SET" move only,
         "READ" wait only, "GET" read without waiting.
   ckey: "POS", the only key.
   Warnings: 2 for an unknown keyword. */
void csrmod(const char *cmod, const char *ckey);
/* Sets the shape of the pointer over the current screen window. Call at
   levels 1..3; does nothing for other outputs.
   copt: "CROS" a cross hair, "ARRO" an arrow, "VARR" a vertical arrow.
   Warnings: 2 for an unknown keyword. */
void setcsr(const char *copt);

/* ---- Filled contours on triangles and in 3-D, 3-D and triangle stream
   lines, isosurfaces ------------------------------------------------------ */

/* Fills the contour bands of values given at the corners of triangles,
   such as those of triang. Each band between two levels takes the colour
   of the colour scale (zscale, or the range of the levels) or of conclr.
   Call at levels 2..3.
   x, y: the n points in user coordinates.
   z: the value at each point (points without a number are left out).
   n: number of points (at least 3).
   i1ray, i2ray, i3ray: the corners of each triangle as point numbers
         counted from 1.
   ntri: number of triangles (at least 1).
   zlev: the nlev contour levels (sorted by the routine).
   nlev: number of levels (at least 1).
   Warnings: 2 for n, ntri or nlev out of range, a level that is not a
         number, or a triangle naming a point outside 1..n (such triangles
         are left out); 162 when conclr gave fewer colours than levels; 53
         when memory runs out. */
void confll(const double *x, const double *y, const double *z, int n, const int *i1ray, const int *i2ray,
            const int *i3ray, int ntri, const double *zlev, int nlev);
/* Fills the contour bands of a matrix on the surface z(x, y) of the
   current 3-D axis system (graf3d), lit when lighting is on, hidden as
   shaded surfaces are. Band colours come from the colour scale over the Z
   axis (or zscale) or from conclr. Call at level 3.
   xray: the n grid values along x, in user coordinates.
   n: number of x values (at least 2).
   yray: the m grid values along y.
   m: number of y values (at least 2).
   zmat: the n x m values, zmat[i * m + j] at (xray[i], yray[j]).
   zlev: the nlev contour levels, distinct.
   nlev: number of levels (at least 1).
   Warnings: 2 for n, m or nlev out of range or a level that is not a
         number; 124 for two equal levels; 35 when the axis system is not
         one of graf3d; 162 when conclr gave fewer colours than levels. */
void conshd3d(const double *xray, int n, const double *yray, int m, const double *zmat, const double *zlev,
              int nlev);
/* Draws stream lines of a 3-D vector field in the current 3-D axis system,
   with the settings of stmmod, stmopt and stmval. Call at level 3.
   xv, yv, zv: the x, y and z parts of the field on the grid, element
         i * ny * nz + j * nz + k at (xp[i], yp[j], zp[k]).
   nx, ny, nz: the grid size (at least 2 each).
   xp, yp, zp: the grid values along x, y and z, in increasing or
         decreasing order.
   xs, ys, zs: the n start points of the lines.
   n: number of start points; 0 fills the box with evenly spaced lines.
   Warnings: 2 for a size out of range; 124 when grid values are not in
         order; 180 for a start point outside the grid (it is skipped); 53
         when memory runs out. */
void stream3d(const double *xv, const double *yv, const double *zv, int nx, int ny, int nz, const double *xp,
              const double *yp, const double *zp, const double *xs, const double *ys, const double *zs, int n);
/* Computes the 3-D stream line through one point without drawing it: the
   line in both directions, ordered along the field. Call at levels 1..3.
   xv, yv, zv: the x, y and z parts of the field on the grid, element
         i * ny * nz + j * nz + k at (xp[i], yp[j], zp[k]).
   nx, ny, nz: the grid size (at least 2 each).
   xp, yp, zp: the grid values along x, y and z.
   x0, y0, z0: the point the line runs through.
   xray, yray, zray: receive the points of the line.
   nmax: the size of the arrays (at least 4).
   n: receives the number of points (0 when the point is outside the
         grid).
   Warnings: 2 for a size out of range; 124 when grid values are not in
         order; 180 for a point outside the grid. */
void stmpts3d(const double *xv, const double *yv, const double *zv, int nx, int ny, int nz, const double *xp,
              const double *yp, const double *zp, double x0, double y0, double z0, double *xray, double *yray,
              double *zray, int nmax, int *n);
/* Draws stream lines of a 2-D vector field given at the corners of
   triangles, with the settings of stmmod, stmopt and stmval. Call at
   levels 2..3.
   xv, yv: the x and y parts of the field at each point.
   xp, yp: the n points in user coordinates.
   n: number of points (at least 4).
   i1, i2, i3: the corners of each triangle as point numbers counted from
         1.
   ntri: number of triangles (at least 2).
   xs, ys: the start points of the lines.
   nseeds: number of start points; 0 fills the mesh with evenly spaced
         lines.
   Warnings: 2 for a count out of range or a triangle naming a point
         outside 1..n. */
void stmtri(const double *xv, const double *yv, const double *xp, const double *yp, int n, const int *i1,
            const int *i2, const int *i3, int ntri, const double *xs, const double *ys, int nseeds);
/* Computes the isosurface w = level of values on a 3-D grid as triangles,
   without drawing them; each triangle is turned towards the viewer. Call
   at level 3 in a graf3d axis system.
   xray: the nx grid values along x.
   nx: number of x values.
   yray: the ny grid values along y.
   ny: number of y values.
   zray: the nz grid values along z.
   nz: number of z values.
   w: the values, element i * ny * nz + j * nz + k at (xray[i], yray[j],
         zray[k]).
   level: the value of the surface.
   xtri, ytri, ztri: receive the corners, three per triangle.
   nmax: the size of the arrays; the triangles stop when they are full.
   ntri: receives the number of corners stored (three times the number of
         triangles).
   Warnings: 35 when the axis system is not one of graf3d; 124 when grid
         values are not in increasing or decreasing order. */
void isopts(const double *xray, int nx, const double *yray, int ny, const double *zray, int nz, const double *w,
            double level, double *xtri, double *ytri, double *ztri, int nmax, int *ntri);
/* Draws the isosurface w = level of values on a 3-D grid as a shaded
   surface in the current colour (lit when lighting is on), with the sides
   of survis and the mesh of surmsh. Call at level 3.
   xray: the nx grid values along x.
   nx: number of x values.
   yray: the ny grid values along y.
   ny: number of y values.
   zray: the nz grid values along z.
   nz: number of z values.
   w: the values, element i * ny * nz + j * nz + k at (xray[i], yray[j],
         zray[k]).
   level: the value of the surface.
   Warnings: 35 when the axis system is not one of graf3d; 40 when shaded
         output needs a z-buffer that the output format lacks; 124 when
         grid values are not in increasing or decreasing order. */
void suriso(const double *xray, int nx, const double *yray, int ny, const double *zray, int nz, const double *w,
            double level);
/* Draws a curve through 3-D points in the current graf3d axis system, in
   the current colour and line style: a 3-D line, or a tube of the radius
   of thkc3d after shdmod("3D", "CURV"). With incmrk symbols are drawn at
   the points: flat, or solid after shdmod("3D", "SYMB"). Call at level 3.
   x, y, z: the points in user coordinates.
   n: number of points.
   Warnings: 2 for n < 1; 35 when the axis system is not one of graf3d. */
void curv3d(const double *x, const double *y, const double *z, int n);
/* Draws solid symbols (symb3d, sized by hsym3d) at 3-D points in the
   current graf3d axis system, each coloured by its value w through the
   colour scale (the range of w, or zscale). Call at level 3.
   x, y, z: the points in user coordinates.
   w: the value of each point (no number: not drawn).
   n: number of points.
   Warnings: 2 for n < 1; 35 when the axis system is not one of graf3d. */
void curv4d(const double *x, const double *y, const double *z, const double *w, int n);
/* Draws coloured points in a graf3 axis system (a 2-D plot with a colour
   bar): each point (x, y) is a rectangle of the size of setres or autres
   coloured by z, or a symbol after shdmod("SYMB", "CURV"). Call at level 3.
   x, y: the points in user coordinates.
   z: the value of each point, coloured through the colour bar.
   n: number of points.
   Warnings: 35 in a graf3d axis system. */
void curve3(const double *x, const double *y, const double *z, int n);
/* Draws 3-D bars: boxes standing in the current graf3d axis system, with
   outlines in the bar border colour, hidden correctly through a depth
   list. Boxes outside the X or Y axis range are left out. Call at level 3.
   x, y: the centres of the bars in user coordinates.
   z1, z2: the lower and upper end of each bar in user coordinates.
   xw, yw: the widths of each bar along x and y, in user units.
   ic: the colour of each bar (-1 the current colour).
   n: number of bars.
   Warnings: 2 for n < 1; 35 when the axis system is not one of graf3d. */
void bars3d(const double *x, const double *y, const double *z1, const double *z2, const double *xw,
            const double *yw, const int *ic, int n);
/* Sets the radius of the tubes that curv3d draws after shdmod("3D",
   "CURV"). Call after tlvini (before it the call gives warning 3 and tlvini
   resets the setting). The default is 0.04.
   radius: the radius in absolute box units (greater than 0).
   Warnings: 2 for a radius that is not positive. */
void thkc3d(double radius);
/* Draws a tube through 3-D points in the current graf3d axis system with a
   radius at every point; each segment takes the colour of its first point.
   Call at level 3.
   x, y, z: the points in user coordinates.
   r: the radius at each point, in absolute box units.
   ic: the colour of each point (-1 the current colour).
   n: number of points (at least 2).
   Warnings: 2 for n < 2; 35 when the axis system is not one of graf3d. */
void crvt3d(const double *x, const double *y, const double *z, const double *r, const int *ic, int n);

/* ---- Shaded surfaces, shaded triangles and vertex arrays ------------------ */

/* Function of a parametric surface: x, y or z (selector 1, 2, 3) of the
   surface point at the parameters (u, v). */
typedef double (*TlvParamFunc)(double u, double v, int selector);

/* Draws a shaded surface over a grid in the current 3-D axis system
   (graf3d), coloured through the colour scale by z (surshd) or by a second
   matrix w (surshc), lit when lighting is on, flat or smooth by
   shdmod(..., "SURF"), with the sides of survis and the mesh of surmsh.
   Hidden parts are removed by the z-buffer or a depth list. Call at level
   3.
   x: the n grid values along x, in user coordinates.
   n: number of x values (at least 2).
   y: the m grid values along y.
   m: number of y values (at least 2).
   z: the n x m surface values, z[i * m + j] at (x[i], y[j]).
   w: surshc: the n x m values that give the colours (their range, or
         zscale, spans the colour scale).
   Warnings: 2 for n or m below 2; 35 when the axis system is not one of
         graf3d; 40 when shaded output needs a z-buffer that the output
         format lacks. */
void surshd(const double *x, int n, const double *y, int m, const double *z);
void surshc(const double *x, int n, const double *y, int m, const double *z, const double *w);
/* Draws a shaded surface made of triangles in the current 3-D axis
   system, coloured by z like surshd. Call at level 3.
   x, y, z: the n points in user coordinates.
   n: number of points.
   i1, i2, i3: the corners of each triangle as point numbers counted from
         1 (a triangle naming a point outside 1..n is left out).
   ntri: number of triangles.
   Warnings: 35 when the axis system is not one of graf3d; 40 when shaded
         output needs a z-buffer that the output format lacks. */
void surtri(const double *x, const double *y, const double *z, int n, const int *i1, const int *i2,
            const int *i3, int ntri);
/* Draws the shaded parametric surface (x, y, z) = f(u, v) in the current
   3-D axis system, coloured by z like surshd. Call at level 3.
   f: the function, called with u, v and the selector 1, 2 or 3 for x, y
         or z.
   umin, umax: the range of the parameter u.
   ustep: the step of u (positive when umin < umax, negative otherwise).
   vmin, vmax: the range of the parameter v.
   vstep: the step of v, signed the same way.
   Warnings: 2 for a step of the wrong sign or 0, or too many cells; 35
         when the axis system is not one of graf3d. */
void surfcp(TlvParamFunc f, double umin, double umax, double ustep, double vmin, double vmax, double vstep);
/* Draws one shaded triangle in the current 3-D axis system, in the current
   colour or lit (light), with the mesh of surmsh. Call at level 3.
   x, y, z: the three corners in user coordinates.
   Warnings: 35 when the axis system is not one of graf3d; 40 when shaded
         output needs a z-buffer that the output format lacks. */
void tria3d(const double *x, const double *y, const double *z);
/* Draws filled triangles on the page with a colour at each corner, shaded
   smoothly between them: points 1-3 form the first triangle, 4-6 the
   second, and so on (a last incomplete triple is left out). Needs an
   output that can hold a z-buffer (raster formats, PostScript, PDF). Call
   at levels 1..3.
   x, y: the corners in plot units (0.1 mm).
   ic: the colour index of each corner.
   n: number of corners.
   Warnings: 40 when the output format cannot hold a z-buffer. */
void triflc(const double *x, const double *y, const int *ic, int n);
/* Fills one triangle on the page in the current colour. Call at levels
   1..3.
   x, y: the three corners in plot units (0.1 mm), y by the page origin of
         pagorg. */
void trifll(const double *x, const double *y);
/* Draws a vertex array in the current 3-D axis system: filled primitives
   (shaded like tria3d, with the sides of survis) or points and lines.
   vtxc3d gives each vertex a colour, vtxn3d a normal for the lighting.
   Call at level 3.
   x, y, z: the vertices in user coordinates.
   ic: vtxc3d: the colour index of each vertex.
   xn, yn, zn: vtxn3d: the normal vector at each vertex.
   n: number of vertices.
   mode: "TRIA" separate triangles (vertices 1-3, 4-6, ...), "TSTR" a
         triangle strip, "POLY" a fan (a convex polygon), "QUAD" separate
         quadrilaterals, "QSTR" a strip of quadrilaterals; "POIN" points,
         "LINE" separate lines (vertices 1-2, 3-4, ...), "CURV" an open
         line through all vertices, "PLIN" a closed line.
   Warnings: 2 for an unknown keyword; 35 when the axis system is not one
         of graf3d; 40 when shaded output needs a z-buffer that the output
         format lacks. */
void vtx3d(const double *x, const double *y, const double *z, int n, const char *mode);
void vtxc3d(const double *x, const double *y, const double *z, const int *ic, int n, const char *mode);
void vtxn3d(const double *x, const double *y, const double *z, const double *xn, const double *yn,
            const double *zn, int n, const char *mode);
/* Quick plot of a matrix as a surface with hidden lines (surmat) in a 3-D
   axis system scaled to the data; opens and ends the plot like qplot.
   z: the n x m values, z[i * m + j] at x = i + 1, y = j + 1.
   n, m: the matrix size (at least 1 each).
   Warnings: 2 for n or m below 1. */
void qplsur(const double *z, int n, int m);
/* Converts points of the current 3-D axis system: x3dpos, y3dpos, z3dpos
   give the absolute box coordinates of a user point; x3dabs, y3dabs the
   plot coordinates of a point given in box coordinates; x3drel, y3drel the
   plot coordinates of a user point. Plot y values follow the page origin
   of pagorg. Call at level 3.
   x, y, z: the point, in user coordinates (x3dpos, y3dpos, z3dpos, x3drel,
         y3drel) or in box coordinates (x3dabs, y3dabs).
   Returns: the coordinate asked for; 0 outside level 3. */
double x3dpos(double x, double y, double z);
double y3dpos(double x, double y, double z);
double z3dpos(double x, double y, double z);
double x3dabs(double x, double y, double z);
double y3dabs(double x, double y, double z);
double x3drel(double x, double y, double z);
double y3drel(double x, double y, double z);
/* Vector fields, 3-D arrows and colour-coded cell plots. */
/* Draws a field of arrows in a 2-D axis system (vecfld, vecmat, field) or
   in a graf3d axis system (vecf3d, vecmat3d, field3d). vecfld and vecf3d
   draw the vector (xv, yv[, zv]) at each point, vecmat and vecmat3d the
   vectors of a grid; their lengths are scaled so that the longest fits the
   spacing of the points unless vecopt(..., "SCAL") gives a factor. field
   and field3d draw arrows between pairs of points. With vecclr(-2) the
   arrows are coloured by their length. Call at levels 2..3 (2-D) or at
   level 3 (3-D).
   xv, yv, zv: the x, y and z parts of the vectors.
   xp, yp, zp: the starting points of the vectors, in user coordinates.
   n: number of vectors or point pairs.
   xmat, ymat, zmat: the vector parts on the grid: for vecmat element
         i * ny + j at (xray[i], yray[j]); for vecmat3d element
         i * ny * nz + j * nz + k at (xray[i], yray[j], zray[k]).
   nx, ny, nz: the grid size.
   xray, yray, zray: the grid values along x, y and z.
   x1, y1, z1: the starting points of field and field3d.
   x2, y2, z2: the end points of field and field3d.
   ivec: the arrow style as for vector (-1 a simple arrow, 0..9999); the 3-D
         forms also take -2, solid cone heads.
   Warnings: 2 for a count or style out of range; 35 for a 2-D form in a
         graf3d axis system or a 3-D form outside one. */
void vecfld(const double *xv, const double *yv, const double *xp, const double *yp, int n, int ivec);
void vecmat(const double *xmat, const double *ymat, int nx, int ny, const double *xray, const double *yray,
            int ivec);
void field(const double *x1, const double *y1, const double *x2, const double *y2, int n, int ivec);
void vecf3d(const double *xv, const double *yv, const double *zv, const double *xp, const double *yp,
            const double *zp, int n, int ivec);
void vecmat3d(const double *xmat, const double *ymat, const double *zmat, int nx, int ny, int nz,
              const double *xray, const double *yray, const double *zray, int ivec);
void field3d(const double *x1, const double *y1, const double *z1, const double *x2, const double *y2,
             const double *z2, int n, int ivec);
/* Draws one arrow between two points of the current 3-D axis system. Call
   at level 3.
   x1, y1, z1: the start in absolute box coordinates.
   x2, y2, z2: the end in absolute box coordinates.
   ivec: the arrow style as for vector, or -2 a solid cone head.
   Warnings: 2 for a style out of range. */
void vectr3(double x1, double y1, double z1, double x2, double y2, double z2, int ivec);
/* Colour-coded plots in a graf3 axis system (a 2-D plot with a colour
   bar), each value coloured through the colour bar. Call at level 3.
   crvmat: a matrix spread over the X and Y axis range (or sursze), each
   grid cell divided into ixpts x iypts sub-cells of interpolated colours
   (or symbols after shdmod("SYMB", "CURV")); crvqdr: quadrilaterals of
   four consecutive points; crvtri: triangles; curvx3: a row of points at
   one y; curvy3: a column of points at one x.
   z: the values: for crvmat the n x m matrix, z[i * m + j]; otherwise one
         value per point.
   n, m: crvmat: the matrix size (at least 2 each); n otherwise: the number
         of points.
   ixpts, iypts: crvmat: sub-cells per grid cell along x and y, 1 to 10000.
   x, y: the points in user coordinates (curvx3: y is one value, curvy3: x
         is one value).
   i1, i2, i3: crvtri: the corners of each triangle as point numbers
         counted from 1.
   ntri: crvtri: number of triangles.
   Warnings: 2 for a size out of range; 35 in a graf3d axis system. */
void crvmat(const double *z, int n, int m, int ixpts, int iypts);
void crvqdr(const double *x, const double *y, const double *z, int n);
void crvtri(const double *x, const double *y, const double *z, int n, const int *i1, const int *i2,
            const int *i3, int ntri);
void curvx3(const double *x, double y, const double *z, int n);
void curvy3(double x, const double *y, const double *z, int n);
/* Draws the two axis lines through the origin (x = 0 and y = 0) of the
   current axis system, with ticks. Call at levels 2..3. */
void cross(void);

#ifdef __cplusplus
}
#endif

#if defined(__GNUC__)
#pragma GCC visibility pop
#endif

#endif /* TALVEK_H */
