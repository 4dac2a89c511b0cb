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

#ifdef __cplusplus
}
#endif

#endif /* TALVEK_H */
