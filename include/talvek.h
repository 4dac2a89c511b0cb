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
 */
#ifndef TALVEK_H
#define TALVEK_H

#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Threads and the context ------------------------------------------ */

/* Thread mode: each of at most n threads gets a context of its own. */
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

#ifdef __cplusplus
}
#endif

#endif /* TALVEK_H */
