/*
 * Routines of the test module talvek_probe. The module is generated from
 * probe.tsv by the same generator and runs the same wrapper as the module
 * talvek, so these routines exercise the shapes of methods (matrices,
 * cubes, arrays written back, byte buffers, in-out values) for which the
 * library has no routine yet. Each does something small that a test can
 * check from Python.
 */
#ifndef TALVEK_PROBE_H
#define TALVEK_PROBE_H

#ifdef __cplusplus
extern "C" {
#endif

/* Number of routine calls so far (the wrapper did or did not call). */
int prcall(void);
/* Sum of n doubles. */
double prsum(const double *x, int n);
/* Sum of n ints. */
int prisum(const int *v, int n);
/* Sum of an n by m matrix and its element (i, j) at position i * m + j. */
double prmsum(const double *z, int n, int m, int i, int j, double *elem);
/* Sum of an n by m int matrix. */
int primsm(const int *z, int n, int m);
/* Sum of an n by m by k cube and its last element. */
double prcsum(const double *c, int n, int m, int k, double *last);
/* Multiplies n values by f in place. */
void prscal(double *x, int n, double f);
/* Negates n ints in place. */
void prineg(int *v, int n);
/* Fills an n by m matrix with 100 i + j. */
void prmfil(double *z, int n, int m);
/* Moves the positive values to the front, returns how many there are. */
int prkeep(double *x, int n);
/* As prkeep, with the count as an output parameter. */
void prkepo(double *x, int n, int *count);
/* Adds 1 to an int and doubles a double, both read and written. */
void prinou(int *v, double *d);
/* Sum of n bytes. */
int prbsum(const unsigned char *bytes, int n);
/* Counts n (also when n is 0 or below). */
int prcnt(const double *x, int n);
/* Writes "<x>-<n>" into a 16-byte buffer. */
void prtext(int n, char *buffer);
/* Reverses a text in place, returns its length. */
int prrev(char *text);
/* 1 when the array the routine got is the memory at address `where` (the
   caller's buffer lent without a copy), else 0: a sequence, an int
   sequence, a matrix and a cube. */
int prlent(const double *x, int n, double where);
int prilnt(const int *v, int n, double where);
int prmlnt(const double *z, int n, int m, double where);
int prclnt(const double *c, int n, int m, int k, double where);
/* The same for arrays that the routine writes: fills them with 0.5, 1.5,
   2.5, ... (the ints with 1, 2, 3, ...) and returns 1 when the array it got
   is the memory at `where`, else 0. */
int prwlnt(double *x, int n, double where);
int priwln(int *v, int n, double where);
int prmwln(double *z, int n, int m, double where);
/* Byte result: with a buffer, fills up to n bytes of "probe-bytes"; returns
   the full length 11 (also without a buffer, and when n is smaller). */
int prbout(char *buffer, int n);

#ifdef __cplusplus
}
#endif

#endif /* TALVEK_PROBE_H */
