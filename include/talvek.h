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

/* ---- Fits -------------------------------------------------------------- */

/* Least-squares line y = a x + b with correlation r; mode "NONE", "ALL"
   (draws the points and the line) or "LINE" (draws the line). */
void linfit(const double *x, const double *y, int n, double *a, double *b, double *r,
            const char *mode);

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

#ifdef __cplusplus
}
#endif

#endif /* TALVEK_H */
