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

/* Starts thread mode: each thread that calls the library gets a plot
   context of its own, so that threads can make plots at the same time.
   Call once, before any other routine. A second call, or n out of range,
   prints a message on the console and changes nothing.
   n: the largest number of threads that use the library, 1..100000. */
void thrini(int n);
/* Ends thread mode and frees the contexts of all threads (a message on the
   console when thrini was not called). */
void thrfin(void);
/* Frees the calling thread's plot context and its memory. Call it only
   outside a plot (level 0); inside a plot it does nothing. */
void delglb(void);

/* ---- Messages ---------------------------------------------------------- */

/* Chooses where warnings and messages go. Call before tlvini.
   option: "CONS" the console (default), "FILE" a new error file (named by
           errfil, talvek.err by default; an existing file is handled as
           filmod says), "APPE" the error file with the messages appended.
   Warnings: 2 for an unknown keyword. */
void errdev(const char *option);
/* Names the error file that errdev("FILE") or errdev("APPE") writes. Call
   before tlvini.
   name: the file name, at most 256 characters (default talvek.err).
   Warnings: 36 for a longer name (the messages then stay on the console). */
void errfil(const char *name);
/* Switches groups of messages on or off (all are on by default).
   key: "WARN" the numbered warnings, "CHEC" the check for points outside
        the page or axis system, "PROT" the protocol printed by tlvfin,
        "ALL" all three.
   mode: "ON" or "OFF"; "PROT" also takes "FILE" (the protocol goes to the
         error file).
   Warnings: 2 for an unknown keyword. */
void errmod(const char *key, const char *mode);
/* Chooses the stream of the messages. A call before tlvini is reset by
   tlvini; call it inside the plot.
   stream: null (0 in Python) switches all messages off; stdout (in
           Python any other number) sends them to the console (default);
           from C any other open stream receives them. */
void unit(FILE *stream);

/* ---- Text and numbers -------------------------------------------------- */

/* Converts the letters a..z of a text to capitals in place (other
   characters stay).
   text: the text to convert. */
void upstr(char *text);
/* Counts the characters of a text without its trailing blanks.
   text: the text.
   Returns: the number of characters up to the last non-blank one. */
int trmlen(const char *text);
/* Writes a number as decimal text, rounded to a number of decimals.
   x: the number.
   ndig: decimals after the point; 0 writes the number rounded with a
         point, -1 an integer without a point.
   buffer: receives the text (at least 80 bytes).
   Returns: the number of characters written. */
int fcha(double x, int ndig, char *buffer);

/* ---- Dates ------------------------------------------------------------- */

/* Sets the base date from which incdat and trfdat count days and date
   axes start. There is no base date before the first call.
   day, month, year: the date (day 1..31, month 1..12, year with four
                     digits).
   Warnings: 2 for an invalid date. */
void basdat(int day, int month, int year);
/* Counts the days from the base date of basdat to a date.
   day, month, year: the date.
   Returns: the number of days (negative before the base date); 0 after a
            warning.
   Warnings: 2 for an invalid date; 105 when no base date is set. */
int incdat(int day, int month, int year);
/* Gives the date that lies a number of days after the base date of basdat.
   n: the number of days after the base date (negative: before it).
   day, month, year: receive the date.
   Warnings: 111 when no base date is set (the results are then left
             unset). */
void trfdat(int n, int *day, int *month, int *year);
/* Gives the day of the week of a date.
   day, month, year: the date.
   Returns: 1 for Monday .. 7 for Sunday; 0 for an invalid date. */
int nwkday(int day, int month, int year);

/* ---- Numeric utilities ------------------------------------------------ */

/* Copies a bit field from one word into another: bitsi2 works on 16-bit,
   bitsi4 on 32-bit words, bit 0 being the most significant bit.
   nbits: the number of bits of the field.
   input: the word the field is taken from.
   ipos: the bit at which the field starts in input.
   output: the word the field is ORed into.
   opos: the bit at which the field starts in output.
   Returns: output with the field ORed in. */
int bitsi2(int nbits, int input, int ipos, int output, int opos);
int bitsi4(int nbits, int input, int ipos, int output, int opos);
/* Counts the characters of the decimal text of an integer.
   n: the integer.
   Returns: the number of characters, a minus sign included. */
int intlen(int n);
/* Writes an integer as decimal text.
   n: the integer.
   text: receives the text (at least 12 bytes).
   Returns: the number of characters written. */
int intcha(int n, char *text);
/* Counts how often each distinct value occurs in a data set, e.g. for a
   histogram or a bar graph.
   x: the data values.
   n: number of values.
   xh: receives the distinct values in ascending order (n elements).
   yh: receives how often each of them occurs (n elements).
   nh: receives the number of distinct values.
   Warnings: 2 for n below 1 (nh is then 0). */
void histog(const double *x, int n, double *xh, double *yh, int *nh);
/* Grids scattered data: estimates the values at the nodes of a regular
   nx x ny grid from the points (x, y, z) by inverse distance weighting
   over the neighbourhood set with mdfmat. The grid spans the axis range
   of the axis system (or of sursze); call it inside an axis system.
   Matrices are stored row by row: element (i, j) at i * ny + j.
   x, y, z: the points, in user coordinates.
   n: number of points.
   zmat: receives the gridded values (nx x ny).
   nx, ny: grid nodes in X and Y direction (at least 2 each).
   zval: the value of nodes with no point in their neighbourhood.
   imat: receives the number of points that count for each node (-1 where
         a point lies exactly on the node).
   wmat: receives the sum of the weights of each node.
   Warnings: 2 for n below 1 or nx, ny below 2. */
void getmat(const double *x, const double *y, const double *z, int n, double *zmat, int nx, int ny,
            double zval, int *imat, double *wmat);
/* Resamples a matrix to another size by bilinear interpolation (matrices
   row by row: element (i, j) at i * ny + j).
   z: the matrix (nx x ny).
   nx, ny: its size, at least 2 each.
   z2: receives the new matrix (nx2 x ny2).
   nx2, ny2: the new size, at least 2 each.
   Warnings: 2 for a size below 2. */
void trfmat(const double *z, int nx, int ny, double *z2, int nx2, int ny2);
/* Converts n values in place from one coordinate system to another:
   trfco1 angles, trfco2 plane coordinates, trfco3 space coordinates.
   Angles produced are in degrees.
   x, y, z: the coordinates, replaced by the converted ones.
   n: number of values.
   from, to: the systems. trfco1: "DEGR" degrees, "RADI" radians. trfco2:
             "RECT" (x, y), "POLA" polar (angle, radius). trfco3: "RECT"
             (x, y, z), "SPHE" spherical (longitude, latitude, radius),
             "CYLI" cylindrical (angle, distance, height).
   Warnings: 2 for an unknown keyword. */
void trfco1(double *x, int n, const char *from, const char *to);
void trfco2(double *x, double *y, int n, const char *from, const char *to);
void trfco3(double *x, double *y, double *z, int n, const char *from, const char *to);
/* Clips a closed polygon at one straight edge.
   x, y: the corners of the polygon.
   n: number of corners.
   xout, yout: receive the corners of the clipped polygon.
   nmax: room in xout and yout.
   xv: the position of the edge (an X value for "LEFT" and "RIGH", a Y
       value for "TOP" and "BOTT").
   edge: "TOP" keeps y <= xv, "BOTT" y >= xv, "LEFT" x >= xv, "RIGH"
         x <= xv.
   Returns: the number of corners written; 0 when they do not fit into
            nmax.
   Warnings: 2 for an unknown edge or n below 1. */
int polclp(const double *x, const double *y, int n, double *xout, double *yout, int nmax, double xv,
           const char *edge);

/* ---- Fits -------------------------------------------------------------- */

/* Fits the straight line y = a x + b to points by least squares and can
   draw it in the axis system.
   x, y: the points, in user coordinates.
   n: number of points, at least 2.
   a, b, r: receive the slope, the intercept and the correlation
            coefficient (-1..1; 0 when all x or all y are equal).
   mode: "NONE" only computes, "ALL" also plots the points (as symbols) and
         the line, "LINE" plots the line; drawing needs an axis system.
   Warnings: 2 for an unknown mode or n below 2. */
void linfit(const double *x, const double *y, int n, double *a, double *b, double *r,
            const char *mode);

/* ---- Start and end of a plot ------------------------------------------- */

/* Chooses the output format of the next plot. Call before tlvini; without
   a call the plot is written as "VAZA".
   format: "VAZA" the library's own metafile (default); "PDF" a PDF file;
           "PS" PostScript (white background); "EPS" Encapsulated
           PostScript; "POST" PostScript with a black background and the
           paper look of the colour table; "PSCL" PostScript that follows
           scrmod; "SVG" an SVG file; "IPE" a file of the Ipe drawing
           editor; "CGM" a Computer Graphics Metafile; "HPGL" an HPGL
           file, "HPA4", "HPA3", "HPA2" and "HPA1" HPGL files for plotter
           sheets of that size; "WMF" a Windows metafile; "EMF" an
           Enhanced Metafile; "JAVA" a Java source file; raster pictures
           "PNG", "GIF", "BMP", "TIFF", "PPM" and "IMAG" (the library's
           own picture file); "VIRT" a picture kept in memory only (read
           back with the image routines); screen windows "XWIN", "XWI1",
           "XWI2", "XWI3", "XWI4", "XWI5", "XWI6", "XWI7" and "XWI8" (the
           numbered windows), "XWND" and "CONS" (the large window),
           "MET1" .. "MET9" (the large window too) and "GL" (an OpenGL
           window).
   Warnings: 2 for an unknown format. */
void metafl(const char *format);
/* Starts a plot: opens the output of metafl, sets every parameter routine
   to its default and moves to level 1. Settings made before it with the
   routines of level 0 (page, output, file names) hold for the plot.
   Warnings: 40 or a numbered message when the output cannot be opened
             (the plot does not start). */
void tlvini(void);
/* Ends a plot: writes and closes the plot file (or shows the screen
   windows), prints the protocol and goes back to level 0. */
void tlvfin(void);
/* Sets the unit of the page sizes and positions of the plot. Call before
   tlvini.
   unit: "CM" plot units of 0.1 mm (default), "INCH" of 1/100 inch, "POIN"
         of 1/10 point, "TWIP" of 1/20 point.
   Warnings: 2 for an unknown keyword. */
void units(const char *unit);
/* Clears the page of a screen window or of a raster picture; the pages of
   files keep what was drawn. */
void erase(void);
/* Gives the version of the library.
   Returns: the version as major.minor (e.g. 1.2). */
double getver(void);
/* Sets the data folder of the library, where it looks for fonts, map data
   and colour tables.
   folder: the folder's path; "NONE" goes back to the default (the
           folder of the environment variable TALVEK, else the installed
           one). */
void tlvenv(const char *folder);
/* Hands the plot file just ended to a driver program after tlvfin, or
   deletes it. Call after tlvfin.
   device: the device keyword passed to the driver; "NONE" calls no
           driver.
   status: "KEEP" (or "NODE") keeps the file, "DELE" deletes it after the
           driver (with "NONE" at once).
   Warnings: 20 for a screen output; 21 when no plot was ended; 22 when the
             file was deleted before; 2 for an unknown status; 40 when no
             driver program takes the format. */
void symfil(const char *device, const char *status);
/* Restores the default of one setting routine, or of all of them.
   name: the name of the setting routine (its first four letters count,
         e.g. "HEIGHT", "LABDIG", "SETGRF"), or "ALL" for every setting.
   Warnings: 2 for a name of no setting routine. */
void reset(const char *name);
/* Starts the cycling of curve attributes (line style, colour, symbol of
   chncrv) from the first one again. */
void resatt(void);

/* ---- Plot files -------------------------------------------------------- */

/* Names the plot file. Call before tlvini; without it the file is
   talvek with the format's extension (talvek.pdf, talvek.png, ...).
   name: the file name, at most 256 characters (a longer name makes the
         plot fail to open with warning 36). */
void setfil(const char *name);
/* Tells what happens when the plot file exists already.
   mode: "COUN" writes a new file whose name is cut to eight characters
         with a number at its end (default), "VERS" a new file with a
         number after the whole name, "DELE" replaces the file, "BREA"
         keeps it and the plot does not start.
   Warnings: 2 for an unknown mode. */
void filmod(const char *mode);
/* Options of the numbered file names of filmod, and of included picture
   files.
   option: "SEPA" the separator before the number, "NUMB" the form of the
           number, "DIGI" its digits, "SCAL" the scaling of included
           files.
   value: for "SEPA": "UNDE" an underscore (default), "HYPH" a hyphen,
          "NONE" none; for "NUMB": "SHOR" as many digits as needed
          (default), "LONG" the digits of "DIGI" with leading zeros; for
          "DIGI": "2" .. "6" (default 4); for "SCAL": "OFF" (default),
          "ON" or "PAGE" the picture scaled like the page, "VIEW" the
          picture fitted to the window.
   Warnings: 2 for an unknown keyword. */
void filopt(const char *value, const char *option);

/* Part of the page that an included picture file covers (filbox), and
   the part of the picture that is shown (filwin), both in plot units of
   the page; the upper left corner is (x, y).
   x, y: the upper left corner.
   width, height: the size, at least 1.
   Warnings: 1 for a negative corner; 2 for a size below 1 or, for filbox,
             a box that leaves the page. */
void filbox(int x, int y, int width, int height);
void filwin(int x, int y, int width, int height);
/* Colours of included picture files.
   mode: "ALL" keeps all colours (default), "NONE" draws in the current
         colour.
   Warnings: 2 for an unknown mode. */
void filclr(const char *mode);
/* Finds the kind of a file from its first bytes.
   name: the file name.
   Returns: 1 BMP, 2 GIF, 3 TIFF, 4 PNG, 5 IMAG picture, 6 any other file,
            7 CGM, 8 WMF, 9 HPGL, 10 PostScript, 11 PDF, 12 placeable WMF;
            0 an empty file; -1 when the file cannot be read.
   Warnings: 36 when the file cannot be opened. */
int filtyp(const char *name);
/* Gives the size in pixels of a picture file.
   name: the file name.
   width, height: receive the picture size in pixels (0 for other files).
   Returns: the kind of picture, 1 BMP, 2 GIF, 3 TIFF, 4 PNG, 5 IMAG; 0 a
            file that is no picture; -1 when it cannot be read.
   Warnings: 36 when the file cannot be opened. */
int filsiz(const char *name, int *width, int *height);

/* ---- Page -------------------------------------------------------------- */

/* Chooses a page of a standard size. Call before tlvini. The names end in
   "L" for landscape or "P" for portrait (the page turned by 90 degrees).
   Sizes in 0.1 mm, landscape:
   format: "DA4L", "DA4P" DIN A4 (2969 x 2099, the default); "DA3L",
           "DA3P" A3 (4199 x 2969); "DA2L", "DA2P" A2 (5939 x 4199);
           "DA1L", "DA1P" A1 (8409 x 5939); "DA0L", "DA0P" A0 (11889 x
           8409); "USAL", "USAP" US A, letter (2789 x 2159); "USBL",
           "USBP" US B (4319 x 2789); "USCL", "USCP" US C (5589 x 4319);
           "USDL", "USDP" US D (8639 x 5589); "USEL", "USEP" US E (11179
           x 8639); "HP4L", "HP4P" (2716 x 1899), "HP3L", "HP3P" (3989 x
           2716), "HP2L", "HP2P" (5339 x 3359) and "HP1L", "HP1P" (7569 x
           5339) the drawing areas of HPGL plotters of sheets A4 .. A1;
           "KY4L", "KY4P" (2869 x 1999) and "PS4L", "PS4P" (2799 x 1949)
           the printable areas of A4 on printers.
   Warnings: 2 for an unknown format. */
void setpag(const char *format);
/* Sets a page of any size. Call before tlvini.
   nx, ny: the width and height of the page in plot units (default 2970 x
           2100, DIN A4 landscape).
   Warnings: 2 for a size below 1. */
void page(int nx, int ny);
/* Turns the page on the output. Call before tlvini.
   mode: "LAND" (or "COMI") the page as it is (default); "PORT" (or
         "MOVI") the page turned by 90 degrees; "NONE" never turned, also
         not on PostScript pages, where a landscape page is otherwise
         turned to fit the paper.
   Warnings: 2 for an unknown mode. */
void pagmod(const char *mode);
/* Chooses the origin of page coordinates.
   origin: "TOP" the upper left corner, Y growing downwards (default);
           "BOTT" the lower left corner, Y growing upwards.
   Warnings: 2 for an unknown keyword. */
void pagorg(const char *origin);
/* Shifts the origin of the plot coordinates of all later drawing. Call at
   level 1.
   nx, ny: the new origin, in plot units from the page origin (default
           0, 0). */
void origin(int nx, int ny);
/* Scales the whole plot on the output. Call before tlvini.
   factor: the scaling factor, > 0 (default 1); it also sets sclmod
           "DOWN".
   Warnings: 2 for a factor that is not > 0. */
void sclfac(double factor);
/* How the page is scaled to a window or paper. Call before tlvini.
   mode: "DOWN" (default) shrinks a page that does not fit and enlarges
         none beyond its size times sclfac; "FULL" and "NONE" fit the page
         to the window or paper.
   Warnings: 2 for an unknown mode. */
void sclmod(const char *mode);
/* Chooses black or white as the background colour. Call before tlvini.
   mode: "AUTO" (default) a white background on the paper-like outputs
         (PS, EPS, PDF, SVG, ...) and a black one elsewhere; "REVE" a white
         background with black drawing; "NORE", "ERAS" and "NOER" a black
         background with white drawing.
   Warnings: 2 for an unknown mode. */
void scrmod(const char *mode);
/* Starts a new page of a multi-page output (PDF, PostScript, CGM, ...);
   raster pictures and screens are cleared. Call at level 1. */
void newpag(void);

/* ---- Output options ---------------------------------------------------- */

/* Sets the resolution written into BMP files. Call before tlvini.
   n: the resolution (default 2500 pixels per metre).
   unit: "METE" pixels per metre, "INCH" pixels per inch.
   option: "RESO", the only option.
   Warnings: 2 for an unknown keyword. */
void bmpmod(int n, const char *unit, const char *option);
/* Makes the background of PNG (pngmod) or GIF (gifmod) pictures
   transparent. Call before tlvini.
   value: "ON" the background colour is transparent, "OFF" not (default).
   option: "TRAN", the only option.
   Warnings: 2 for an unknown keyword. */
void pngmod(const char *value, const char *option);
void gifmod(const char *value, const char *option);
/* Chooses the head of HPGL files. Call before tlvini.
   value: "STAN" the standard head (default), "ARIS" a short head for
          plotters of that kind.
   option: "PLOT", the only option.
   Warnings: 2 for an unknown keyword. */
void hpgmod(const char *value, const char *option);
/* Switches the sending of buffered output at the end of each axis system
   (endgrf) on or off.
   value: "ON" sends the buffer (default), "OFF" keeps it until the end of
          the plot or sendbf.
   option: "SEND", the only option.
   Warnings: 2 for an unknown keyword. */
void bufmod(const char *value, const char *option);
/* Chooses the version of CGM files. Call before tlvini.
   version: 1 (default) or 4.
   Warnings: 2 for another version. */
void cgmver(int version);
/* Sets the background colour of CGM files.
   r, g, b: the red, green and blue parts, 0..1 each.
   Warnings: 2 for a value outside 0..1. */
void cgmbgd(double r, double g, double b);
/* Names the pictures of CGM files (default "Picture 1", "Picture 2", ...).
   name: the picture name. */
void cgmpic(const char *name);
/* Lets the output device draw thick lines or filled areas itself, rather
   than the library drawing them as many thin lines.
   value: "ON" the device draws them (default for both), "OFF" the
          library.
   option: "LINE" thick lines (linwid), "SHAD" filled areas and symbols.
   Warnings: 2 for an unknown keyword. */
void hwmode(const char *value, const char *option);
/* Sets the position of the plot on PostScript paper. Call before tlvini.
   nx, ny: the offset of the page's lower left corner from the paper's
           corner, in plot units (default 75, 100: 7.5 mm and 10 mm). */
void hworig(int nx, int ny);
/* Sets the size of the paper of PostScript and PDF files. Call before
   tlvini.
   nw, nh: the paper width and height in plot units (default the page
           size).
   Warnings: 2 for a size below 1. */
void hwpage(int nw, int nh);
/* Scales the plot on PostScript paper. Call before tlvini.
   factor: the scaling factor, > 0 (default 1).
   Warnings: 2 for a factor that is not > 0. */
void hwscal(double factor);
/* Options of the device fonts of PostScript and PDF output.
   mode: "NONE" (default), "GREE" Greek letters from the Symbol font,
         "ITAL" italic letters from the italic fonts, "BOTH" both (these
         four anywhere); "MULT" a multi-page PostScript file (default),
         "SING" one page per file (these two before tlvini only).
   Warnings: 2 for an unknown keyword. */
void psmode(const char *mode);
/* Writes a line of information (e.g. a title or author) into the comment
   head of PostScript files. Call before tlvini.
   text: the line of information.
   option: "INFO", the only option.
   Warnings: 2 for an unknown keyword; 53 when there is no memory for it. */
void psmeta(const char *text, const char *option);
/* Chooses how raster pictures store colours: through a palette or as true
   colour. It picks no file format (metafl does). Call before tlvini.
   format: "IND" a palette of 256 colour indices (default); "RGB" true
           colour, three bytes a pixel (PPM is true colour always); "BIL"
           a bilevel (black and white) picture in TIFF files, a palette
           elsewhere.
   Warnings: 2 for an unknown keyword. */
void imgfmt(const char *format);
/* Options of the pixel routines of image mode (wpixel, rpixls, ...).
   mode: "IND" pixels are colour indices, one byte each (default); "RGB"
         pixels are R, G, B values, three bytes each (rpixel gives
         0x01BBGGRR); "TOP" blocks run from their top row down (default);
         "BOT" blocks run from their bottom row up.
   Warnings: 2 for an unknown keyword. */
void imgmod(const char *mode);
/* Part of the page where imgfin places the picture of image mode on
   PostScript and PDF pages (default the whole page).
   nx, ny: the upper left corner, in plot units.
   nw, nh: the width and height, in plot units.
   Warnings: 2 for a negative corner or a size below 1. */
void imgbox(int nx, int ny, int nw, int nh);
/* Part of a raster picture that is written into the file (default the
   whole picture).
   nx, ny: the upper left corner, in pixels.
   nw, nh: the width and height, in pixels.
   Warnings: 2 for a negative corner, a size below 1 or a part outside the
             picture. */
void imgclp(int nx, int ny, int nw, int nh);
/* Size in pixels of the picture that image mode makes on PostScript and
   PDF pages (default from the page size).
   nw, nh: the width and height, in pixels.
   Warnings: 2 for a size below 1. */
void imgsiz(int nw, int nh);
/* Makes one colour of the pictures placed on PostScript and PDF pages
   transparent.
   colour: the colour index shown as transparent; -1 none (default). */
void imgtpr(int colour);
/* Draws the plot into an existing window of another program instead of
   opening a window of its own.
   id: the identifier of the window, pixmap or widget.
   kind: "WIND" a window, "PIXM" a pixmap, "WIDG" a widget, "NONE" the
         library's own window again (default).
   Warnings: 2 for an unknown keyword. */
void setxid(int id, const char *kind);

/* ---- Image mode, picture export and transparency ------------------------ */

/* Starts image mode (imgini) and ends it (imgfin). In image mode single
   pixels, rows and blocks of the picture are written and read in pixel
   coordinates, (0, 0) the upper left pixel. It works on raster outputs
   and screen windows; on PostScript and PDF pages imgini makes a
   true-colour picture (of imgsiz pixels) that imgfin places on the page
   (in imgbox) as one image.
   Warnings: imgini: 54 when image mode is on already; 40 for an output
             without pixels; 53 when there is no memory for the picture.
             imgfin: 55 when image mode is not on. */
void imgini(void);
void imgfin(void);
/* Sets one pixel in image mode; pixels outside the picture are left out.
   nx, ny: the pixel's column and row.
   colour: a colour index, or an explicit colour 0x01BBGGRR (intrgb).
   Warnings: 55 outside image mode. */
void wpixel(int nx, int ny, int colour);
/* Writes a block of pixels in image mode; pixels outside the picture are
   left out.
   data: the pixels row by row, one byte each (a colour index), three
         bytes each (R, G, B) after imgmod("RGB").
   nx, ny: the pixel of the block's first row and column; the rows go
           down from it, or up after imgmod("BOT").
   nw, nh: the width and height of the block in pixels.
   Warnings: 55 outside image mode. */
void wpixls(const unsigned char *data, int nx, int ny, int nw, int nh);
/* Writes pixels of one row in image mode; pixels outside the picture are
   left out.
   data: the pixels, one byte each (a colour index), three bytes each (R,
         G, B) after imgmod("RGB").
   nx, ny: the first pixel's column and row.
   n: the number of pixels.
   Warnings: 55 outside image mode. */
void wpxrow(const unsigned char *data, int nx, int ny, int n);
/* Reads one pixel in image mode.
   nx, ny: the pixel's column and row.
   colour: receives its colour index, or 0x01BBGGRR after imgmod("RGB").
   Warnings: 55 outside image mode; 58 for a pixel outside the picture
             (colour is then left unset). */
void rpixel(int nx, int ny, int *colour);
/* Reads a block of pixels (rpixls) or pixels of one row (rpxrow) in image
   mode.
   data: receives the pixels row by row, one byte each, three (R, G, B)
         after imgmod("RGB").
   nx, ny: the first pixel's column and row; the rows of a block go down
           from it, or up after imgmod("BOT").
   nw, nh: the width and height of the block in pixels.
   n: the number of pixels of the row.
   Warnings: 55 outside image mode. */
void rpixls(char *data, int nx, int ny, int nw, int nh);
void rpxrow(char *data, int nx, int ny, int n);
/* Writes the picture of a raster output or screen window, as drawn so
   far, into a picture file while the plot goes on. rtiff, rpng, rppm,
   rbmp and rgif write one format each.
   file: the name of the picture file (an existing file is handled as
         filmod says).
   format: "TIFF", "PNG", "GIF", "BMP", "PPM", "IMAG" (the library's own
           picture file), "PDF" or "PS" (the picture on a page).
   Warnings: 40 when the output has no pixels; 2 for an unknown format; 36
             when the file cannot be written. */
void expimg(const char *file, const char *format);
void rtiff(const char *file);
void rpng(const char *file);
void rppm(const char *file);
void rbmp(const char *file);
void rgif(const char *file);
/* Saves the whole picture of a raster output or screen window as an IMAG
   file (rimage), and loads such a file back into the picture (wimage).
   file: the name of the IMAG file.
   Warnings: 40 when the output has no pixels; 36 when the file cannot be
             opened; 53 without memory; 56 for a file of another format or
             size. */
void rimage(const char *file);
void wimage(const char *file);
/* Sets the resolution written into TIFF files. Call before tlvini.
   n: the resolution in pixels per unit, at least 1.
   unit: "INCH" pixels per inch, "CM" pixels per centimetre.
   key: "RESO", the only key.
   Warnings: 2 for an unknown keyword or n below 1. */
void tifmod(int n, const char *unit, const char *key);
/* Sets the position at which wtiff places a TIFF file in the picture.
   nx, ny: the upper left corner in pixels (default 0, 0).
   Warnings: 2 for a negative position. */
void tiforg(int nx, int ny);
/* Chooses the part of a TIFF file that wtiff shows (default the whole
   file).
   nx, ny: the upper left corner of the part, in pixels of the file.
   nw, nh: the width and height of the part, in pixels.
   Warnings: 2 for a negative corner or a size below 1. */
void tifwin(int nx, int ny, int nw, int nh);
/* Starts (tprini) and ends (tprfin) a transparency group on a true-colour
   raster output (imgfmt("RGB")): what is drawn in between goes into a
   layer that is blended onto the picture with the opacity of tprval when
   the group ends. Not between imgini and imgfin.
   Warnings: 169 for an output without pixels; 170 for a picture that is
             not true colour; 171 when a group is open already (tprini);
             174 when no group is open (tprfin); 172 in image mode. */
void tprini(void);
void tprfin(void);
/* Options of transparency.
   mode: with "FIGU": "NOAU" (default) only transparency groups are
         transparent, "AUTO" each figure of the routines that draw many
         parts (curves, surfaces, ...) becomes a group of its own; with
         "BACK": "OPAQ" (default) or "NOOP" whether the background of the
         layer is opaque.
   key: "FIGU" or "BACK" (tlvini resets "FIGU", "BACK" holds).
   Warnings: 2 for an unknown keyword. */
void tprmod(const char *mode, const char *key);
/* Sets the opacity of the following drawing of a transparency group.
   x: the opacity, 0 (invisible) .. 1 (opaque, default).
   Warnings: 2 for a value outside 0..1; 169 or 170 as for tprini. */
void tprval(double x);

/* ---- Lines ------------------------------------------------------------- */

/* Draws a straight line between two points of the page in the current
   line style, width and colour.
   nx1, ny1: the start point, in plot units of the page.
   nx2, ny2: the end point, in plot units of the page. */
void line(int nx1, int ny1, int nx2, int ny2);
/* Draws a frame along the border of the page. */
void pagera(void);
/* Sends the buffered output to the device at once: a screen window shows
   what was drawn so far (winupd does the same). */
void sendbf(void);
void winupd(void);
/* Chooses a built-in line style for the following lines (default solid).
   n: 0 solid, 1 dotted, 2 dashed, 3 chain dashed, 4 chain dotted, 5 dashed
      medium, 6 dotted long, 7 dashed long.
   Warnings: 2 for n outside 0..7. */
void lintyp(int n);

/* Chooses a built-in line style by name: solid, dot (dotted), dash
   (dashed), chndsh (chain dashed), chndot (chain dotted), dashm (dashed
   medium), dotl (dotted long) and dashl (dashed long) are the styles 0 .. 7
   of lintyp. */
void solid(void);
void dot(void);
void dash(void);
void chndsh(void);
void chndot(void);
void dashm(void);
void dotl(void);
void dashl(void);
/* Defines a line style of one's own: the lengths of dashes and gaps, in
   turn, repeated along the line.
   elements: the lengths, in plot units (each at least 1), starting with a
             dash.
   n: the number of lengths, 1..10.
   Warnings: 2 for n outside 1..10 or a length below 1. */
void myline(const int *elements, int n);
/* Gives the dashes of a dashed line colours of their own, in turn.
   colours: the colour indices of the dashes.
   n: the number of colours, 0..10 (0 switches it off, the default).
   Warnings: 2 for n outside 0..10 or a negative colour. */
void linclr(const int *colours, int n);

/* Sets one line style of the cycle that curve goes through for the curves
   of an axis system (see chncrv).
   index: the position in the cycle, 1..30.
   style: the line style 0..7 of lintyp (default: the styles in turn).
   Warnings: 2 for a value out of range. */
void lincyc(int index, int style);
/* Sets the spacing of the lines of multi-line titles and pie labels.
   factor: the distance of the lines as a factor of the character height
           (default 1.5). */
void linesp(double factor);
/* Switches smoothing (anti-aliasing) of lines on screens and raster
   pictures.
   onoff: "ON" or "OFF" (default).
   mode: "SMOO", the only mode.
   Warnings: 2 for an unknown keyword. */
void linmod(const char *onoff, const char *mode);
/* Sets the width of the following lines.
   width: the line width in plot units, 1..32000 (default 1, the thinnest
          line of the device).
   Warnings: 2 for a width outside 1..32000. */
void linwid(int width);
/* Sets the width of the following lines as a real number, for widths
   finer than a plot unit on devices that draw them (PDF, PostScript,
   SVG, ...).
   width: the line width in plot units, > 0 and up to 32000.
   Warnings: 2 for a width outside that range. */
void penwid(double width);
/* Chooses the ends of wide lines.
   cap: "LONG" square ends reaching beyond the end points by half the
        width (default), "CUT" square ends at the end points, "ROUN" round
        ends.
   Warnings: 2 for an unknown keyword. */
void lncap(const char *cap);
/* Chooses the corners where wide lines meet.
   join: "TRUN" cut-off corners (default), "SHAR" sharp (mitred) corners,
         "ROUN" round corners.
   Warnings: 2 for an unknown keyword. */
void lnjoin(const char *join);
/* Sets the miter limit of sharp corners of lnjoin("SHAR"): corners longer
   than the limit are cut off.
   limit: the ratio of the corner length to the line width, at least 1
          (default 2).
   Warnings: 2 for a limit below 1. */
void lnmlt(double limit);

/* ---- Colours ----------------------------------------------------------- */

/* Loads a predefined colour table of 256 entries (default "RAIN"; index 0
   is the background, the last index the foreground).
   kind: "RAIN" rainbow colours, "SPEC" a spectrum, "GREY" grey shades,
         "RRAI", "RSPE" and "RGRE" those reversed, "SMAL" a small table of
         the eight named colours, "VGA" the 16 colours of VGA, "TEMP"
         colours of temperatures (blue to red).
   Warnings: 2 for an unknown keyword. */
void setvlt(const char *kind);
/* Sets the current colour by name.
   name: "BLAC", "RED", "GREE", "BLUE", "CYAN", "YELL", "ORAN", "MAGE",
         "WHIT"; "FORE" the foreground colour (default), "BACK" the
         background colour, "GRAY" a middle grey, "HALF" the mean of the
         current and the background colour.
   Warnings: 2 for an unknown name. */
void color(const char *name);

/* Sets the part of the colour table that colour scales (colour bars,
   shaded surfaces and contours) use.
   first, last: the first and last colour index, 0..255 (default 1 and
                the index below the foreground).
   Warnings: 2 for an index outside 0..255. */
void colran(int first, int last);
/* Sets one colour of the cycle that curve goes through for the curves of
   an axis system (see chncrv).
   index: the position in the cycle, 1..30.
   colour: the colour index or explicit colour (default: the named colours
           in turn).
   Warnings: 2 for a value out of range. */
void clrcyc(int index, int colour);
/* Chooses how screen windows get their colours on displays with a colour
   map. Call before tlvini.
   mode: "NONE" (default), "FULL" or "CONT"; true-colour displays ignore
         it.
   Warnings: 2 for an unknown keyword. */
void clrmod(const char *mode);
/* Saves the current colour table to a file, or loads one, as 256 lines
   of red, green and blue values 0..1.
   name: the file name (an existing file is handled as filmod says).
   mode: "SAVE" or "LOAD".
   Warnings: 2 for an unknown mode; 36 when the file cannot be opened or
             written; a numbered message for a damaged file. */
void vltfil(const char *name, const char *mode);
/* Makes an explicit colour value, which every routine with a colour
   argument takes in place of a colour index.
   r, g, b: the red, green and blue parts, 0..1 each.
   Returns: the colour value 0x01BBGGRR; -1 for a part outside 0..1. */
int intrgb(double r, double g, double b);
/* Finds the index of the colour table nearest to a colour.
   r, g, b: the red, green and blue parts, 0..1 each.
   Returns: the colour index; -1 for a part outside 0..1.
   Warnings: 2 for a part outside 0..1. */
int indrgb(double r, double g, double b);

/* Sets the current colour by its red, green and blue parts.
   r, g, b: the parts, 0..1 each.
   Warnings: 2 for a part outside 0..1. */
void setrgb(double r, double g, double b);
/* Sets the current colour by index or explicit value.
   colour: a colour index 0..255 or an explicit colour of intrgb.
   Warnings: 2 for a negative value. */
void setclr(int colour);
/* Changes one entry of the colour table.
   index: the colour index, 0..255.
   r, g, b: the red, green and blue parts, 0..1 each.
   Warnings: 2 for an index or part out of range. */
void setind(int index, double r, double g, double b);
/* Loads a colour table of one's own: the first n entries of the table
   are replaced (before tlvini: for the next plot).
   r, g, b: the red, green and blue parts of the entries, 0..1 each.
   n: the number of entries, 1..256.
   Warnings: 2 for n outside 1..256 or a part outside 0..1. */
void myvlt(const double *r, const double *g, const double *b, int n);
/* Swaps the background and foreground colours of the colour table. */
void revscr(void);
/* Converts a colour from hue, saturation and value to red, green and
   blue.
   h: the hue in degrees, 0..360.
   s, v: the saturation and value, 0..1.
   r, g, b: receive the red, green and blue parts, 0..1.
   Warnings: 2 for a value out of range. */
void hsvrgb(double h, double s, double v, double *r, double *g, double *b);
/* Converts a colour from red, green and blue to hue, saturation and
   value.
   r, g, b: the red, green and blue parts, 0..1.
   h, s, v: receive the hue in degrees (0..360), the saturation and the
            value (0..1).
   Warnings: 2 for a value out of range. */
void rgbhsv(double r, double g, double b, double *h, double *s, double *v);
/* Gives the output format of the plot.
   Returns: the keyword of metafl as given, in capitals (e.g. "PDF"). */
const char *getmfl(void);

/* ---- Figures, symbols and patterns ------------------------------------- */

/* Draws a polygon of page points: its outline (unless noarln) and its
   filling in the current shading pattern (shdpat).
   nx, ny: the corners, in plot units of the page.
   n: number of corners.
   Warnings: 53 when there is no memory. */
void areaf(const int *nx, const int *ny, int n);
/* Draws a marker symbol centred at a page point, in the size of hsymbl
   and the rotation of symrot.
   n: the symbol number, 0..23 (16..21 and 23 are filled shapes), or a
      user symbol.
   nx, ny: the centre, in plot units of the page.
   Warnings: 2 for an unknown symbol; 193 for a centre outside the page. */
void symbol(int n, int nx, int ny);
/* Draws an elliptic arc (or a whole ellipse), closed and filled like
   areaf when the shading pattern fills.
   nx, ny: the centre, in plot units of the page.
   r1, r2: the half axes in X and Y direction, in plot units.
   start, end: the start and end angle in degrees, counter-clockwise from
               the X axis.
   rotation: the turn of the ellipse in degrees, counter-clockwise. */
void arcell(int nx, int ny, int r1, int r2, double start, double end, double rotation);

/* Draws a circle, filled in the current shading pattern.
   nx, ny: the centre, in plot units of the page.
   nr: the radius, in plot units. */
void circle(int nx, int ny, int nr);
/* Finds the centre and radius of the circle through three points.
   x1, y1, x2, y2, x3, y3: the three points.
   xm, ym: receive the centre.
   r: receives the radius.
   Warnings: 102 for points on one line (the results are then unset). */
void circ3p(double x1, double y1, double x2, double y2, double x3, double y3, double *xm, double *ym,
            double *r);
/* Sets the step along arcs and circles: they are drawn as polygons with
   sides of this length.
   n: the step in plot units, 1..10000 (default 1 mm).
   Warnings: 2 for n outside 1..10000. */
void circsp(int n);
/* Draws a rectangle: its outline, and its filling in the current shading
   pattern.
   nx, ny: the upper left corner, in plot units of the page.
   nw, nh: the width and height, in plot units.
   Warnings: 2 for a width or height of 0. */
void rectan(int nx, int ny, int nw, int nh);
/* Fills a rectangle in a colour (without outline); the current colour
   stays.
   nx, ny: the upper left corner, in plot units of the page.
   nw, nh: the width and height, in plot units.
   colour: the colour index or explicit colour. */
void recfll(int nx, int ny, int nw, int nh, int colour);
/* Fills a rectangle centred at a page point in a colour, e.g. to plot a
   data point as a box; the current colour stays.
   nx, ny: the centre, in plot units of the page.
   nb, nh: the width and height, in plot units.
   colour: the colour index or explicit colour. */
void point(int nx, int ny, int nb, int nh, int colour);
/* Fills a sector of a ring in a colour.
   nx, ny: the centre, in plot units of the page.
   nr1, nr2: the inner and outer radius, in plot units (nr1 = 0 for a pie
             sector).
   a1, a2: the start and end angle in degrees, counter-clockwise from the
           X axis.
   colour: the colour index or explicit colour.
   Warnings: 51 for an outer radius below 1; 1 for a negative inner
             radius; 7 for nr1 > nr2; 8 for a1 >= a2; 2 for angles too
             large to draw. */
void sector(int nx, int ny, int nr1, int nr2, double a1, double a2, int colour);
/* Computes points of the Bezier curve of control points (it draws
   nothing; plot the points with curve).
   x, y: the control points.
   n: the number of control points, 2..21.
   xp, yp: receive the points of the curve, from the first to the last
           control point.
   np: the number of points to compute, 2..32000.
   Warnings: 2 for n or np out of range. */
void bezier(const double *x, const double *y, int n, double *xp, double *yp, int np);
/* Fills the whole page with a colour; the current colour stays.
   colour: the colour index or explicit colour.
   Warnings: 2 for a negative colour. */
void pagfll(int colour);
/* Chooses the shading pattern of filled areas (default 0, empty).
   n: 0..17 a pattern of the table (0 empty, 16 solid, the others hatching
      at various angles and densities), or a code of mypat, angle * 1000 +
      type * 100 + density * 10 + cross.
   Warnings: 2 for a negative n. */
void shdpat(int n);
/* Defines a hatching pattern of one's own.
   angle: the angle of the hatch lines in degrees, 0..179.
   type: 0 no filling, 1..7 the kind of hatching (lines, groups of lines,
         ...).
   density: 0..9, from the output's own spacing to denser hatching.
   cross: 1 adds lines at right angles (a cross hatch), 0 not.
   Warnings: 2 for a value out of range. */
void mypat(int angle, int type, int density, int cross);
/* Scales the spacing of hatch lines.
   factor: the factor, > 0 (default 1).
   Warnings: 2 for a factor that is not > 0. */
void shdfac(double factor);
/* Draws the characters of outline fonts (helve, serif, ...) and TrueType
   fonts filled instead of as outlines. */
void shdcha(void);

/* Sets one pattern of the cycle that the shaded areas of curves, bars
   and pies go through.
   index: the position in the cycle, 1..30.
   pattern: the pattern of shdpat or mypat (0..180000).
   Warnings: 2 for a value out of range. */
void patcyc(int index, int pattern);
/* Draws filled areas without their outlines (default: with). */
void noarln(void);
/* ---- Character codes, stroke fonts and alphabets ----------------------- */

/* Chooses the character code of texts passed to the text routines.
   option: "STAN" the standard code (ASCII, default), "ISO1" Latin-1
           (ISO 8859-1), "ISO2" Latin-2, "ISO3" Latin-3, "ISO5" Cyrillic,
           "ISO7" Greek, "KOI8" Cyrillic KOI8-R, "UTF8" UTF-8.
   Warnings: 2 for an unknown keyword. */
void chacod(const char *option);
/* Defines a shift character for national letters: in texts, the shift
   character before a letter gives the letter of that language or accent
   (e.g. with "GERM" the umlauts and the sharp s).
   option: "GERM" German, "DANI" Danish, "SPAN" Spanish, "FREN" French,
           "TURK" Turkish letters; "ACUT", "GRAV" and "CIRC" the acute,
           grave and circumflex accents.
   character: the shift character (the first character of the text).
   Warnings: 2 for an unknown keyword; 57 for a character used by another
             option already. */
void eushft(const char *option, const char *character);
/* Writes code points (Unicode) as UTF-8 text.
   codes: the code points.
   n: number of code points.
   buffer: receives the UTF-8 text with a terminating zero.
   nmax: room in buffer, in bytes, the terminating zero included.
   Returns: the number of bytes written; -1 when they do not fit or a code
            point is too large (with a message). */
int intutf(const int *codes, int n, char *buffer, int nmax);
/* Decodes UTF-8 text into code points (Unicode).
   text: the UTF-8 text.
   codes: receives the code points.
   n: room in codes.
   Returns: the number of code points without trailing blanks; -1 for text
            that is not UTF-8, -2 when codes is too small (with a
            message). */
int utfint(const char *text, int *codes, int n);

/* Chooses a stroke font of the library for the following text. tlvalf is
   the default, a simple one-stroke font; simplx a simple font, complx and
   duplx fonts of double strokes, triplx one of triple strokes, gothic a
   gothic font; helve, helves, helvet and serif outline fonts (Helvetica
   like, its variants, and a serif font), drawn filled after shdcha. */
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

/* Chooses the base alphabet of texts.
   option: "STAN" standard Latin letters (default), "GREE" Greek, "MATH"
           mathematical symbols, "ITAL" italics, "SCRI" script, "RUSS"
           Cyrillic.
   Warnings: 2 for an unknown keyword. */
void basalf(const char *option);
/* Gives the name of the base alphabet.
   Returns: "STANDARD", "GREEK", "MATHEMATIC", "ITALIC", "SCRIPT" or
            "RUSSIAN". */
const char *getalf(void);
/* Switches mixed alphabets on: the shift characters of smxalf switch to
   another alphabet inside a text, and the control characters of setmix
   write exponents and indices (default off). */
void mixalf(void);
/* Finds the shift characters of an alphabet defined with smxalf.
   option: the alphabet, "STAN", "GREE", "MATH", "ITAL", "SCRI", "RUSS" or
           "INST" (the instruction alphabet).
   c1, c2: receive its shift-in and shift-out characters (blanks when it
           is not defined).
   Returns: the shift slot 1..6 of the alphabet; 0 when it has none.
   Warnings: 2 for an unknown keyword. */
int gmxalf(const char *option, char *c1, char *c2);
/* Defines a shift slot of mixed alphabets (mixalf): in texts the shift-in
   character switches to the alphabet, the shift-out character back.
   option: the alphabet, "STAN", "GREE", "MATH", "ITAL", "SCRI", "RUSS" or
           "INST" (the instruction alphabet, for commands inside texts).
   c1, c2: the shift-in and shift-out characters (the first character of
           each text).
   n: the slot, 1..6.
   Warnings: 2 for an unknown keyword or n outside 1..6; 19 for the base
             alphabet. */
void smxalf(const char *option, const char *c1, const char *c2, int n);

/* ---- Text output -------------------------------------------------------- */

/* Plots a text on the page in the current font, height, angle and
   colour.
   text: the text.
   nx, ny: the upper left corner of the first character, in plot units of
           the page (or the point that txtjus chooses); 999, 999 continues
           after the text plotted last. */
void messag(const char *text, int nx, int ny);
/* Measures the length of a text as messag would plot it.
   text: the text.
   Returns: the length in plot units; 0 for an empty or blank text. */
int nlmess(const char *text);
/* Sets the character height of texts.
   n: the height in plot units, 1..10000 (default 36).
   Warnings: 2 for n outside 1..10000. */
void height(int n);
/* Sets the angle of texts.
   n: the angle in degrees, counter-clockwise (default 0). */
void angle(int n);
/* Sets how messag places a text at its point. One call sets the
   horizontal or the vertical placing.
   option: horizontal: "LEFT" the point is the text's left end (default),
           "CENT" its middle, "RIGH" its right end; vertical: "TOP" the
           point is the top of the characters (default), "MIDD" their
           middle, "BOTT" their bottom.
   Warnings: 2 for an unknown keyword. */
void txtjus(const char *option);
/* Fills the box behind each text in a colour.
   colour: the colour index or explicit colour; -1 none (default).
   Warnings: 2 for a value below -1. */
void txtbgd(int colour);
/* Slants the characters of texts.
   a: the slant in degrees, -60..60 (default 0, upright).
   Warnings: 2 for a slant outside -60..60. */
void chaang(double a);
/* Adds space between the characters of texts.
   x: the space as a factor of the character height (default 0; negative
      values move characters closer). */
void chaspc(double x);
/* Sets the width of characters.
   f: the width factor, between 0 and 2 (default 1).
   Warnings: 2 for a factor outside that range. */
void chawth(double f);
/* Turns the marker symbols (symbol, curve symbols).
   x: the angle in degrees, counter-clockwise (default 0). */
void symrot(double x);
/* Gives all characters the same width (like a typewriter).
   factor: the width of a character as a factor of the character height,
           > 0.
   Warnings: 2 for a factor that is not > 0. */
void fixspc(double factor);
/* Draws frames around the texts of messag.
   n: the thickness of the frame in plot units; 0 no frame (default). */
void frmess(int n);
/* Plots a header line at a corner of the page: c1, the date, the time,
   the library version and c2.
   c1, c2: the texts before and after the date and version.
   iopt: the corner, 1 lower left, 2 lower right, 3 upper right, 4 upper
         left; negative: the same corner with the date as month/day/year.
   idir: 0 a horizontal line, 1 a vertical one.
   Warnings: 2 for a value out of range (then the first corner or a
             vertical line). */
void paghdr(const char *c1, const char *c2, int iopt, int idir);

/* Sets the size of exponents and indices (setexp) and how far they are
   shifted up or down (setbas).
   x: a factor of the character height (defaults: size 0.8, shift 0.6).
   Warnings: 2 for a value that is not finite. */
void setexp(double x);
void setbas(double x);
/* Sets a control character of mixed alphabets (mixalf); newmix makes
   "^", "_" and "%" the characters of "EXP", "IND" and "RES".
   c: the character (the first of the text).
   option: "EXP" begins an exponent (default "["), "IND" an index (default
           "]"), "RES" goes back to the base line (default "$"), "LEG" ends
           a line of multi-line texts (default "/"), "TEX" begins a formula
           command (default a backslash).
   Warnings: 2 for an unknown keyword or an empty text. */
void setmix(const char *c, const char *option);
void newmix(void);
/* Sets the format of the numbers that number plots.
   option: "FLOA" decimal numbers (default), "EXP" with an exponent
           (1.5*10^3), "FEXP" with an "E" exponent (1.5E+03), "LOG" the
           power of ten of the number, "XEXP" with an "x" before the power.
   Warnings: 2 for an unknown keyword. */
void numfmt(const char *option);
/* Sets the characters of plotted numbers.
   cdec: the decimal character, "POIN" a point (default) or "COMM" a
         comma.
   cgrp: the character between groups of three digits, "NONE" (default),
         "SPAC", "POIN" or "COMM".
   csign: the sign of positive numbers, "NONE" (default), "SPAC" a blank,
          "PLUS" a plus.
   cequal: "NOEQ" digits of their own widths (default), "EQUA" all digits
           of the same width.
   Warnings: 2 for an unknown keyword. */
void numode(const char *cdec, const char *cgrp, const char *csign, const char *cequal);
/* Plots a number (number), or measures its length as plotted (nlnumb).
   x: the number.
   ndig: decimals after the point, 0..100; -1 an integer without a point.
   nx, ny: the upper left corner, in plot units of the page (999, 999
           continues after the text plotted last).
   Returns: nlnumb: the length in plot units.
   Warnings: 2 for ndig outside -1..100. */
void number(double x, int ndig, int nx, int ny);
int nlnumb(double x, int ndig);

/* ---- Formulas ------------------------------------------------------------ */

/* Switches formula mode on or off (default off). With it on, every text
   that the text routines plot or measure is a formula in a TeX-like
   syntax: $ for math mode, ^ and _ for exponents and indices, braces for
   groups, and commands (\frac, \sqrt, \alpha, ...) after the control
   character of setmix("TEX"), a backslash by default.
   option: "ON" or "OFF".
   Warnings: 2 for an unknown keyword. */
void texmod(const char *option);
/* Options of formulas.
   value: "ON" or "OFF" for "LIMI" and "ITAL"; "STAN" or "VECT" for
          "BRAC".
   option: "LIMI" limits above and below big operators (sums, integrals)
           rather than beside them; "ITAL" letters of math mode in
           italics; "BRAC" delimiters (brackets, braces) drawn from the
           standard alphabet ("STAN") or as vector outlines ("VECT").
   Warnings: 2 for an unknown keyword. */
void texopt(const char *value, const char *option);
/* Sizes and spaces of formulas.
   x: the value of the option.
   option: "EXP" the size factor of exponents and indices; "H1BR" and
           "H2BR" the inner and outer space of delimiters, in fifths of the
           character height; "VBRA" and "WBRA" the height and width factors
           of delimiters (> 0); "OPER" the factor of the space around
           operator characters.
   Warnings: 2 for an unknown keyword or a value out of range. */
void texval(double x, const char *option);

/* ---- Device fonts -------------------------------------------------------- */

/* Selects one of the 35 standard PostScript fonts for PostScript, EPS, PDF
   and SVG output (IPE output: only the Times fonts); the standard
   alphabet is then drawn by the output device.
   name: the font's name in any case: "Times-Roman", "Times-Bold",
         "Times-Italic", "Times-BoldItalic", "Helvetica", "Helvetica-Bold",
         "Helvetica-Oblique", "Helvetica-BoldOblique", "Helvetica-Narrow",
         "Helvetica-Narrow-Bold", "Helvetica-Narrow-Oblique",
         "Helvetica-Narrow-BoldOblique", "Courier", "Courier-Bold",
         "Courier-Oblique", "Courier-BoldOblique", "AvantGarde-Book",
         "AvantGarde-Demi", "AvantGarde-BookOblique",
         "AvantGarde-DemiOblique", "Bookman-Light", "Bookman-LightItalic",
         "Bookman-Demi", "Bookman-DemiItalic", "NewCenturySchlbk-Roman",
         "NewCenturySchlbk-Italic", "NewCenturySchlbk-Bold",
         "NewCenturySchlbk-BoldItalic", "Palatino-Roman", "Palatino-Italic",
         "Palatino-Bold", "Palatino-BoldItalic", "ZapfChancery-MediumItalic",
         "ZapfDingbats", "Symbol".
   Warnings: 49 for an output without these fonts; 192 for another name
             (Times-Roman is taken). */
void psfont(const char *name);
/* Selects the device's own font: Times-Roman on PostScript, PDF, SVG and
   IPE output, "Times New Roman" on WMF and EMF output and screens, the
   stroke font complx elsewhere. */
void hwfont(void);
/* Selects a Windows font by name for WMF and EMF output (screen windows
   too): the font is named in the file and the reader draws it.
   name: the face name; faces with "Arial", "Courier" or "Times" in it
         become that face, "Bold" and "Italic" in it choose the weight and
         style. */
void winfnt(const char *name);
/* X11 fonts are not available: gives a warning and selects nothing.
   name: the X11 font name (not used).
   option: the font option (not used).
   Warnings: 154 always. */
void x11fnt(const char *name, const char *option);
/* Selects a bitmap font for raster output: the font file of the data
   folder (fonts folder) whose size is nearest to the character height in
   pixels.
   family: "COMP" complex, "SIMP" simplex or "HELV" Helvetica-like.
   Warnings: 2 for an unknown family; 157 for an output that is not a
             raster picture; 158 without memory; 159 when the font file
             cannot be read. */
void bmpfnt(const char *family);
/* Selects a TrueType font: the standard alphabet is drawn as glyph
   outlines (filled after shdcha).
   file: the font file: a path, a file of that name in the system's font
         folders, or in the fonts folder of the data folder.
   Warnings: 36 when the file cannot be opened; 53 without memory; a
             numbered message for a font file that cannot be used. */
void ttfont(const char *file);

/* ---- Axis systems ------------------------------------------------------- */

/* Draws a two-dimensional axis system and opens level 2, where curves and
   other plots go into it. The axes are scaled linearly unless axsscl
   sets "LOG"; on logarithmic axes the limits, first label and step are
   exponents of ten. Call at level 1; close it with endgrf.
   xa, xe: the lower and upper limit of the X axis.
   xor_: the first label of the X axis.
   xstp: the step between X labels.
   ya, ye: the lower and upper limit of the Y axis.
   yor: the first label of the Y axis.
   ystp: the step between Y labels.
   Warnings: 9 for a step of 0, 10 for equal limits, 11 for an axis
             shorter than 2, 12 for a first label outside the limits (the
             scaling is then refused and level 1 stays); 150 and 151 for
             crossed axes that are logarithmic or have no origin. */
void graf(double xa, double xe, double xor_, double xstp, double ya, double ye, double yor, double ystp);
/* Ends an axis system: back to level 1, and the settings of the axis
   system's plots (curve cycling, bar and shading counters) start anew. */
void endgrf(void);
/* Sets the lengths of the axes of the next axis system.
   nx, ny: the lengths of the X and Y axes in plot units, at least 2
           (default about two thirds of the page).
   Warnings: 2 for a length below 2. */
void axslen(int nx, int ny);
/* Sets the lengths of the three axes of a 3-D axis system (graf3d), as
   they appear on the page.
   nx, ny: the lengths of the X and Y axes in plot units, at least 2.
   nz: the length of the Z axis in plot units, 2 up to the page size.
   Warnings: 2 for a length out of range. */
void ax3len(int nx, int ny, int nz);
/* Sets the position of the next axis system by its lower left corner
   (axspos) or by the point of its origin (axsorg, for crossed axes of
   axstyp("CROS")).
   nx, ny: the point, in plot units of the page (default: the axis system
           centred horizontally, its lower edge 30 mm above the page
           bottom).
   Warnings: 2 for a point outside the page. */
void axspos(int nx, int ny);
void axsorg(int nx, int ny);
/* Chooses the type of the next axis system.
   option: "RECT" a rectangular frame of axes (default), "CROS" axes that
           cross at the origin; "IMPE" and "ADMI" Smith charts of
           impedance or admittance (grafr).
   Warnings: 2 for an unknown keyword. */
void axstyp(const char *option);
/* Chooses linear or logarithmic scaling of axes (scale is the same
   routine).
   option: "LIN" linear (default), "LOG" logarithmic.
   axes: the axes, a text of the letters "X", "Y" and "Z" (e.g. "XY").
   Warnings: 2 for an unknown keyword. */
void axsscl(const char *option, const char *axes);
void scale(const char *option, const char *axes);
/* Draws only the lower X and the left Y axis of the next axis system
   (no upper and right axes). */
void ax2grf(void);
/* Sets the colour of parts of axes.
   colour: the colour index or explicit colour; -1 the current colour
           (default).
   option: "LINE" the axis line, "TICK" the ticks, "LABE" the labels,
           "NAME" the name, "ALL" all of them.
   axes: the axes, a text of the letters "X", "Y" and "Z".
   Warnings: 2 for an unknown keyword or a colour below -1. */
void axclrs(int colour, const char *option, const char *axes);
/* Chooses which labels appear at the ends of axes.
   option: "NONE" all labels (default), "NOFI" no first label, "NOLA" no
           last label, "NOEN" no labels at the ends, "ENDS" only the
           labels at the ends, "FIRS" only the first label, "LAST" only
           the last label.
   axes: the axes, a text of the letters "X", "Y" and "Z".
   Warnings: 2 for an unknown keyword. */
void axends(const char *option, const char *axes);
/* Sets the background colour of the area inside the axes; axsers fills
   the area of the current axis system with it (it erases the area).
   colour: the colour index or explicit colour; -1 none (default). */
void axsbgd(int colour);
void axsers(void);
/* Draws the lines x = 0 and y = 0 through the axis system. */
void axgit(void);
/* Sets the thickness of the frame around the axis area.
   n: the thickness in plot units, growing outwards; negative: growing
      inwards; 0 no frame (default 1). */
void frame(int n);
/* Sets the colour of the frame of axis systems.
   colour: the colour index or explicit colour; -1 the current colour
           (default).
   Warnings: 2 for a colour below -1. */
void frmclr(int colour);
/* Draws a frame around the area of the current axis system. */
void box2d(void);
/* Chooses which parts of the four axes of the next axis system are
   drawn; each part includes the ones before it in the list.
   c1, c2, c3, c4: the lower X, left Y, upper X and right Y axis: "NONE"
                   nothing, "LINE" the axis line, "TICK" also the ticks,
                   "LABE" also the labels, "NAME" also the name (default:
                   "NAME" for the lower X and left Y axis, "TICK" for the
                   others).
   Warnings: 2 for an unknown keyword. */
void setgrf(const char *c1, const char *c2, const char *c3, const char *c4);
/* Sets the margin of clipping to the axis area: curves may reach this far
   beyond the axes.
   n: the margin in plot units (negative values clip inside the area). */
void grace(int n);
/* Centres the next axis system on the page (center), or computes the
   next axis system's position and scaling without drawing anything
   (nograf, e.g. to plot curves into a system drawn before). */
void center(void);
void nograf(void);
/* Leaves out the axis lines of axes (ticks and labels stay).
   axes: the axes, a text of the letters "X", "Y" and "Z". */
void noline(const char *axes);
/* Plots zero and negative values on logarithmic axes at a small value
   instead of leaving them out.
   eps: the value used for them, > 0.
   Warnings: 2 for a value that is not > 0. */
void neglog(double eps);
/* Makes the next axis system take its range from data: graf then finds
   the limits, first label and step itself (its own arguments are only
   used for unscaled axes).
   values: the data values.
   n: number of values.
   axes: the axes that take the data's range, a text of the letters "X",
         "Y" and "Z"; "XRES", "YRES" or "ZRES" ends the automatic scaling
         of one axis, "RES" of all.
   Warnings: 2 for n below 1; 25 for data of one value (its range is
             widened by 1 on each side). */
void setscl(const double *values, int n, const char *axes);
/* Computes the scaling that setscl would give to a range, without
   drawing.
   w1, w2: the lowest and highest data value.
   option: "NOEX" limits at the data; "EXTE" limits extended to whole
           label steps.
   axis: "X", "Y" or "Z", the axis whose settings (logarithmic scaling,
         label digits) count.
   a, e: receive the lower and upper limit.
   org: receives the first label.
   step: receives the label step.
   ndig: receives the number of decimals of the labels.
   Warnings: 2 for an unknown keyword or axis; 25 for w1 = w2. */
void gaxpar(double w1, double w2, const char *option, const char *axis, double *a, double *e,
            double *org, double *step, int *ndig);
/* Breaks curves where two points are far apart in X (gapcrv), or along
   named axes (gapsiz), e.g. to leave gaps for missing data.
   size: the largest distance that is still joined, in user coordinates.
   axes: the axes, a text of the letters "X", "Y" and "Z"; "RES" switches
         all gaps off (default: no gaps). */
void gapcrv(double size);
void gapsiz(double size, const char *axes);
/* Counts the characters of a number written with a number of decimals.
   x: the number.
   ndig: the decimals after the point.
   Returns: the number of characters, the sign and the point included. */
int flen(double x, int ndig);
/* Sets the size of the 3-D axis box of graf3d, in its own units.
   x, y, z: the lengths of the box in X, Y and Z direction, > 0 (default 2
            each).
   Warnings: 2 for a length that is not > 0. */
void axis3d(double x, double y, double z);
/* Chooses the number of cells of 3-D solids (surfaces of cells) in each
   direction, instead of a cell size.
   nx, ny, nz: the cells in X, Y and Z direction, 2..10000.
   Warnings: 2 for a count out of range. */
void autres3d(int nx, int ny, int nz);
/* Lets the labels at the ends of 3-D axes that meet at a corner stay
   (by default one of them is left out). */
void flab3d(void);
/* Plots error bars at points: a vertical bar from y - e1 to y + e2 with
   the current curve symbol (marker) at (x, y).
   x, y: the points, in user coordinates.
   e1, e2: the lengths of the bar below and above the point.
   n: number of points.
   Warnings: 2 for n below 1. */
void errbar(const double *x, const double *y, const double *e1, const double *e2, int n);

/* Sets the number of ticks between two labels of axes.
   n: ticks per label step, 0..1000 (default 2: one minor tick between
      labels).
   axes: the axes, a text of the letters "X", "Y" and "Z".
   Warnings: 2 for n out of range. */
void ticks(int n, const char *axes);
/* Sets the lengths of the ticks.
   major: the length of ticks at labels, in plot units, 1..10000 (default
          24).
   minor: the length of the other ticks, 1..10000 (default 16).
   Warnings: 2 for a length out of range. */
void ticlen(int major, int minor);
/* Chooses where the ticks lie.
   option: "LABE" on the side of the labels (default), "REVE" on the other
           side, "CENT" across the axis.
   axes: the axes, a text of the letters "X", "Y" and "Z".
   Warnings: 2 for an unknown keyword. */
void ticpos(const char *option, const char *axes);
/* Places the ticks of date axes at calendar steps.
   option: "NONE" at even steps (default), "DAYS" every day, "MONT" every
           month, "QUAR" every quarter, "HALF" every half year, "YEAR"
           every year, "DMON" every day with a longer tick each month,
           "HOUR" every hour.
   axes: the axes, a text of the letters "X", "Y" and "Z".
   Warnings: 2 for an unknown keyword. */
void ticmod(const char *option, const char *axes);
/* Chooses the minor ticks of logarithmic axes.
   option: "AUTO" as the label step allows (default), "FULL" always the
           ticks at 2..9 times each power of ten.
   Warnings: 2 for an unknown keyword. */
void logtic(const char *option);

/* Sets the kind of the labels of axes, or of the labels of bars, pies and
   contours.
   type: for axes: "FLOA" decimal numbers (default), "EXP" numbers with a
         power of ten (1.5*10^3), "FEXP" with an "E" exponent, "XEXP" with
         "x 10^" before the exponent, "LOG" powers of ten (10^3), "CLOG"
         and "ELOG" other forms of powers of ten, "TIME" hours and
         minutes, "HOUR" hours, "SECO" hours, minutes and seconds (the
         values in seconds), "DATE" dates (the values in days from
         basdat), "MAP" geographic degrees with a degree sign and the
         hemisphere letter (E, W, N, S), "LMAP" the same with lower-case
         letters, "DMAP" signed degrees without letters, "MAPN" degrees
         and letters without the degree sign, "MYLA" the labels of mylab,
         "NONE" no labels. For sel "BAR": "NONE" (default),
         "SECO" the second (upper) value, "FIRS" the first, "MAXI" and
         "MINI" the larger and smaller one, "DELT" their difference
         (second minus first), "POSI" the bar's position. For "PIE": "PERC" percentages (default),
         "DATA" the data values, "BOTH", "NONE". For "CON": "FLOA" the
         level values, "CONL" the texts of conlab, "NONE" (default).
   sel: the axes (a text of the letters "X", "Y" and "Z"), or "BAR",
        "PIE" or "CON".
   Warnings: 2 for an unknown keyword. */
void labels(const char *type, const char *sel);
/* Sets the number of decimals of labels (labdig and digits are the same
   routine).
   n: the decimals, 0..100 (default 1); -1 integers without a point; -2
      as many as the labels of the axis system need.
   sel: the axes (a text of the letters "X", "Y" and "Z"), or "BAR",
        "CON", "PIE" (both pie values), "PER" (pie percentages) or "DAT"
        (pie data values).
   Warnings: 2 for n outside -2..100. */
void labdig(int n, const char *sel);
void digits(int n, const char *sel);

/* Writes the labels of all axes as integers (labdig(-1, "XYZ")). */
void intax(void);
/* Sets the distance of labels from their axis, or of contour labels.
   n: the distance in plot units (axes: default 24; "CON": the spacing of
      labels along a contour line, 1..10000, default 50 mm).
   sel: the axes (a text of the letters "X", "Y" and "Z"), or "CON".
   Warnings: 2 for a contour distance out of range. */
void labdis(int n, const char *sel);
/* Justifies the labels of axes.
   option: "AUTO" (default), "LEFT", "RIGH", "OUTW" towards the outside,
           "INWA" towards the axis.
   axes: the axes, a text of the letters "X", "Y" and "Z".
   Warnings: 2 for an unknown keyword. */
void labjus(const char *option, const char *axes);
/* Sets the position of labels of axes, bars or pies.
   option: for axes: "TICK" at the ticks (default), "CENT" in the middle
           between ticks, "SHIF" shifted to the side of the tick. For
           "BAR": "AUTO" (default), "INSI", "OUTS", "LEFT", "RIGH",
           "ABOV", "BELO", "CENT". For "PIE": "INTE" inside the segments
           (default), "EXTE" outside, "ALIG" outside and aligned.
   sel: the axes (a text of the letters "X", "Y" and "Z"), or "BAR" or
        "PIE".
   Warnings: 2 for an unknown keyword. */
void labpos(const char *option, const char *sel);
/* Sets the orientation of labels of axes and contours, or the
   justification of pie labels.
   option: for axes and "CON": "HORI" horizontal (default) or "VERT"
           vertical; for "POL": "HORI" horizontal labels of polar axes;
           for "PIE": "CENT" (default), "LEFT", "RIGH", "TYPS", "OUTW",
           "INWA".
   sel: the axes (a text of the letters "X", "Y" and "Z"), or "CON",
        "POL" or "PIE".
   Warnings: 2 for an unknown keyword. */
void labtyp(const char *option, const char *sel);
/* Sets the colour of the labels of bars, pies or contours.
   colour: the colour index or explicit colour; -1 the current colour
           (default).
   sel: "BAR", "PIE" or "CON".
   Warnings: 2 for another selector or a colour below -1. */
void labclr(int colour, const char *sel);
/* Sets the orientation of the labels of 3-D axes.
   option: "STAN" the standard orientation (default), "HORI" horizontal,
           "PARA" parallel to the axes, "OTHE" the other orientation.
   Warnings: 2 for an unknown keyword. */
void labl3d(const char *option);
/* Sets a label of one's own, shown instead of the numbers with
   labels("MYLA", axes).
   text: the label.
   i: the label's place, 1..100 (the i-th label of the axis).
   axes: the axes, a text of the letters "X", "Y" and "Z".
   Warnings: 2 for i out of range; 6 when the place had a label already
             (it is replaced). */
void mylab(const char *text, int i, const char *axes);

/* Right-justifies the labels of mylab on the axes. */
void rgtlab(void);
/* Turns the names of vertical Y axes the other way round. */
void rvynam(void);
/* Sets the form of date labels (labels("DATE")).
   key: "YEAR" the year, "DAY" the day, "MONTH" the month, "LANG" the
        language, "FORM" the order, "SEP" the separator, "CASE" the case
        of names, "STEP" the step of labels.
   value: for "YEAR": "FULL" four digits (default), "SHOR" two, "NONE";
          for "DAY": "NAME" a weekday name, "SHOR", "LONG" or "FULL"
          numbers and names, "NONE"; for "MONTH": "NAME", "SHOR", "TINY",
          "LONG", "FULL", "NONE"; for "LANG": "ENGL" (default), "GERM",
          "SPAN"; for "FORM": "DMY" (default), "DYM", "MDY", "MYD", "YDM",
          "YMD"; for "SEP": the separator character (default "-"); for
          "CASE": "NONE" or "UPPE" capitals; for "STEP": "DAYS", "MONT",
          "QUAR", "HALF", "YEAR", "DMON", "DYEA", "QYEA".
   axes: the axes, a text of the letters "X", "Y" and "Z".
   Warnings: 2 for an unknown key or value. */
void labmod(const char *key, const char *value, const char *axes);
/* Writes time labels (labels "TIME" and "SECO") with colons between
   hours, minutes and seconds. */
void timopt(void);
/* Sets the names of axes (written along them).
   text: the name.
   axes: the axes, a text of the letters "X", "Y" and "Z". */
void name(const char *text, const char *axes);
/* Sets the distance of axis names from their labels.
   n: the distance in plot units (default 30).
   axes: the axes, a text of the letters "X", "Y" and "Z". */
void namdis(int n, const char *axes);
/* Justifies axis names along their axes.
   option: "CENT" in the middle (default), "LEFT" at the start, "RIGH" at
           the end.
   axes: the axes, a text of the letters "X", "Y" and "Z".
   Warnings: 2 for an unknown keyword. */
void namjus(const char *option, const char *axes);
/* Sets the character height of axis names.
   n: the height in plot units (default 36). */
void hname(int n);
/* Sets a line of the title of an axis system; title draws the lines.
   text: the title line.
   n: the line number 1..4; negative: the line is underlined.
   Warnings: 2 for n out of range. */
void titlin(const char *text, int n);
/* Justifies the title lines.
   option: "CENT" centred (default), "LEFT", "RIGH".
   Warnings: 2 for an unknown keyword. */
void titjus(const char *option);
/* Places the title above (default "ABOV") or below ("BELO") the axis
   system.
   option: "ABOV" or "BELO".
   Warnings: 2 for an unknown keyword. */
void titpos(const char *option);
/* Shifts the title vertically.
   n: the shift in plot units (default 0). */
void vkytit(int n);
/* Sets the character height of the title.
   n: the height in plot units, 1..10000 (default: the text height).
   Warnings: 2 for n out of range. */
void htitle(int n);
/* Draws the title lines of titlin above or below the axis system. */
void title(void);

/* ---- Single axes, polar systems, Smith charts and grids ----------------- */

/* Draws a single axis, without an axis system: a linear X axis (xaxis),
   a logarithmic one (xaxlg), a linear Y axis (yaxis) or a logarithmic one
   (yaxlg), with the X or Y settings of ticks, labels and names.
   a, e: the lower and upper limit (on logarithmic axes exponents of ten).
   org: the first label.
   step: the step between labels.
   length: the length of the axis in plot units.
   name: the name of the axis.
   flip: 0 ticks, labels and name below an X axis or right of a Y axis;
         1 above an X axis or left of a Y axis.
   nx, ny: the start point of the axis (the left end of an X axis, the
           lower end of a Y axis), in plot units of the page. */
void xaxis(double a, double e, double org, double step, int length, const char *name, int flip, int nx, int ny);
void xaxlg(double a, double e, double org, double step, int length, const char *name, int flip, int nx, int ny);
void yaxis(double a, double e, double org, double step, int length, const char *name, int flip, int nx, int ny);
void yaxlg(double a, double e, double org, double step, int length, const char *name, int flip, int nx, int ny);
/* Draws the line y = 0 (xaxgit) or x = 0 (yaxgit) through the axis
   system, or an X axis (xcross) or Y axis (ycross) with ticks along that
   line. */
void xaxgit(void);
void yaxgit(void);
void xcross(void);
void ycross(void);
/* Adds a label of one's own to an axis of the current axis system.
   text: the label.
   value: its position, in user coordinates of the axis.
   tick: 0 no tick, 1 a minor tick, 2 a major tick at the label.
   selector: "X" the lower X axis, "XTOP" the upper one, "Y" or "YLEF" the
             left Y axis, "YRIG" the right one, "Z" the colour bar (of a
             3-D colour system, level 3).
   Warnings: 2 for an unknown selector; 101 in an axis system of graf3d. */
void addlab(const char *text, double value, int tick, const char *selector);
/* Draws a polar axis system and opens level 2: points are given as
   (radius, angle in radians). Call at level 1; close it with endgrf.
   xe: the largest radius.
   xor_: the first label of the radius.
   xstp: the step of radius labels.
   yor: the first angle label, in degrees.
   ystp: the step of angle labels, in degrees.
   Warnings: 132 when an axis is logarithmic. */
void grafp(double xe, double xor_, double xstp, double yor, double ystp);
/* Draws a further circular scale around a polar axis system.
   a, e: the lower and upper limit of the scale.
   org: its first label.
   step: the step between labels.
   name: the name of the scale.
   distance: its distance outside the circle, in plot units.
   Warnings: numbered warnings for a scaling that is refused (as graf). */
void ypolar(double a, double e, double org, double step, const char *name, int distance);
/* Draws a Smith chart and opens level 2: points are complex values
   (real, imaginary part). Call at level 1; close it with endgrf.
   zre: the real parts labelled along the real axis (>= 0).
   nre: number of them.
   zim: the imaginary parts labelled around the circle.
   nim: number of them.
   Warnings: 132 when an axis is logarithmic; 2 for a negative or
             non-finite value. */
void grafr(const double *zre, int nre, const double *zim, int nim);
/* Draws a grid of circles and radial lines in a polar axis system.
   ncircles: the circles per radius label step.
   nsectors: the radial lines per angle label step. */
void grdpol(int ncircles, int nsectors);
/* Draws a line of a Smith chart: the circle of constant real part zre
   (gridre), or of constant imaginary part zim (gridim), between two
   values of the other part.
   zre: the constant real part, >= 0.
   zim: the constant imaginary part.
   zstart, zend: the imaginary (gridre) or real (gridim, >= 0) parts where
                 the line starts and ends.
   n: the number of points of the line.
   Warnings: 2 for a value out of range. */
void gridre(double zre, double zstart, double zend, int n);
void gridim(double zim, double zstart, double zend, int n);
/* Draws grid lines at the ticks of the axis system (in a polar system
   circles and radial lines).
   nx, ny: the grid lines per label step in X and Y direction (1 at the
           labels only, 2 also halfway, ...; 0 none).
   Warnings: 2 for a negative count. */
void grid(int nx, int ny);
/* Draws grid lines on the faces of the box of a 3-D axis system (graf3d).
   nx, ny: the grid lines per label step of the two axes of each face.
   option: "ALL" all three back faces, "BACK" the back faces, "BOTT" the
           bottom face.
   Warnings: 35 outside an axis system of graf3d; 2 for an unknown option
             (then "ALL"). */
void grid3d(int nx, int ny, const char *option);
/* Draws a pie sector, closed through its centre and filled in the
   current shading pattern.
   nxm, nym: the centre, in plot units of the page.
   nr: the radius, in plot units.
   a, b: the start and end angle in degrees, counter-clockwise. */
void pie(int nxm, int nym, int nr, double a, double b);
/* Sets the colour of the borders of pie segments (piegrf).
   colour: the colour index or explicit colour; -1 the current colour
           (default).
   Warnings: 2 for a colour below -1. */
void piebor(int colour);
/* Sets the neighbourhood and weighting of getmat.
   ix, iy: the neighbourhood of a grid node in grid cells in X and Y
           direction, at least 1 (default 2 each).
   w: the exponent of the inverse distance weights, > 0 (default 2).
   Warnings: 2 for a value out of range. */
void mdfmat(int ix, int iy, double w);

/* ---- Arrows, pie charts, stream lines and line integral convolution ---- */

/* Draws an arrow between two points of the page.
   nx1, ny1: the start point, in plot units of the page.
   nx2, ny2: the end point, in plot units of the page.
   ivec: the arrow style: -1 a simple arrow (vecopt "ANGL", "LENG"), or a
         number of four digits T H D U (0..9999): T the width and H the
         length of the head (0..9 each), D the head's shape (0 filled, 1
         open with a shaft between the heads, 2 a V, 3 open, 4 notched and
         filled, 5 notched), U the heads (0 none, 1 at the end, 2 at both
         ends pointing outward, 3 at both ends pointing forward).
   Warnings: 2 for a style out of range. */
void vector(int nx1, int ny1, int nx2, int ny2, int ivec);
/* Options of arrows and vector fields.
   x: the value of the option.
   copt: "ANGL" the angle of the simple head in degrees, 0..90 (default
         20); "LENG" the length of the simple head as a part of the arrow,
         0..1 (default 0.25); "SCAL" the scaling of the arrows of vector
         fields, >= 0 (default 0, automatic); "SIZE" the size factor of all
         heads, > 0 (default 1).
   Warnings: 2 for an unknown keyword or a value out of range. */
void vecopt(double x, const char *copt);
/* Sets the colour of arrow heads.
   colour: a colour index or explicit colour; -1 the current colour
           (default); -2 colours by arrow length (vector fields).
   Warnings: 2 for a value below -2. */
void vecclr(int colour);

/* Draws a pie chart of data values, with labels of percentages or values
   (labels("PIE")) and optional legend texts; it draws a whole axis system
   of its own. Call at level 1.
   cbuf: the legend buffer of legini with the texts of the segments.
   nlin: the legend lines of cbuf to use per segment (0 none).
   xray: the data values, one per segment.
   n: number of values.
   Warnings: 2 for n below 1; 29 when the sum of the values is 0; 53
             without memory. */
void piegrf(const char *cbuf, int nlin, const double *xray, int n);
/* Sets the colours of pie segments.
   ic1: the colours of the segments' areas (-1 the colour of the cycle).
   ic2: the colours of the side walls of 3-D pies (-1 likewise).
   n: number of segments set, 0..30.
   Warnings: 2 for n out of range or a colour below -1. */
void pieclr(const int *ic1, const int *ic2, int n);
/* Pulls every segment of the next pie chart out from the centre. */
void pieexp(void);
/* Sets the look of 3-D pies (pietyp("3D")).
   xf: the thickness as a part of the radius, > 0 (default 0.2).
   ang: the view angle in degrees, 0 < ang <= 90 (default 45).
   Warnings: 2 for a value out of range. */
void pieopt(double xf, double ang);
/* Turns flat pie charts.
   angle: the turn in degrees, counter-clockwise (default 0).
   Warnings: 2 for an angle that is not finite. */
void pierot(double angle);
/* Chooses flat or three-dimensional pie charts.
   copt: "2D" flat (default) or "3D".
   Warnings: 2 for an unknown keyword. */
void pietyp(const char *copt);
/* Adds a text before or after each value of pie labels (e.g. a unit).
   ctext: the text, at most 20 characters (empty: none, default).
   copt: "LEFT" before the value, "RIGH" after it.
   Warnings: 2 for an unknown keyword. */
void pielab(const char *ctext, const char *copt);
/* Sets the distances of pie labels.
   x: the value of the option.
   copt: "GAP" the gap between a label and its segment, in plot units
         (default 20); "DIST" the distance of outside labels as a factor,
         > 0 (default 1).
   Warnings: 2 for an unknown keyword or a value out of range. */
void pieval(double x, const char *copt);
/* Sets the line that joins outside pie labels to their segments.
   ivec: the arrow style of vector, 0..9999.
   copt: "BROK" a broken line (default), "STRA" a straight line, "NONE" no
         line.
   Warnings: 2 for a style out of range or an unknown keyword. */
void pievec(int ivec, const char *copt);

/* Draws stream lines of a two-dimensional vector field given on a grid.
   Call inside an axis system.
   xv, yv: the X and Y components of the field, nx x ny matrices (element
           (i, j) at i * ny + j).
   nx, ny: the grid size, at least 2 each.
   xp, yp: the grid lines in X (nx values) and Y (ny values), ascending.
   xs, ys: the seed points where lines start.
   n: number of seed points; 0 seeds lines itself, evenly spaced over the
      field.
   Warnings: 2 for a grid size below 2 or a negative n; 53 without
             memory. */
void stream(const double *xv, const double *yv, int nx, int ny, const double *xp, const double *yp,
            const double *xs, const double *ys, int n);
/* Computes one stream line of a field without drawing it.
   xv, yv: the X and Y components of the field, nx x ny matrices (element
           (i, j) at i * ny + j).
   nx, ny: the grid size, at least 2 each.
   xp, yp: the grid lines in X and Y, ascending.
   x0, y0: the point the line runs through.
   xray, yray: receive the points of the line, in field direction.
   nmax: room in xray and yray, at least 4.
   n: receives the number of points.
   Warnings: 2 for a size out of range. */
void stmpts(const double *xv, const double *yv, int nx, int ny, const double *xp, const double *yp,
            double x0, double y0, double *xray, double *yray, int nmax, int *n);
/* Modes of stream lines.
   cmode: for "INTE": "EULE" Euler steps, "RK2" (default) or "RK4"
          Runge-Kutta steps; for "CLOS" and "ARRO": "ON" or "OFF"
          (default).
   ckey: "INTE" the integration, "CLOS" the test that ends lines that
         close on themselves, "ARRO" arrows along the lines.
   Warnings: 2 for an unknown keyword. */
void stmmod(const char *cmode, const char *ckey);
/* Integer options of stream lines and of licpts.
   n: the value of the option.
   ckey: "POIN" the most points of one line (>= 2, default 1000); "CLOS"
         the points a line needs before the closed-line test (>= 2,
         default 10); "ARRO" the arrow style of the arrows (as vector,
         default 1201); "STRE" the seed directions around a line of 3-D
         stream lines (>= 4, default 4); "HITS" licpts starts a line in a
         cell while its hit count is below this (default 1); "LICM" the
         filter's steps along a line (default 100); "LICL" the half length
         of the filter in line points (default 10).
   Warnings: 2 for an unknown keyword or a value out of range. */
void stmopt(int n, const char *ckey);
/* Real options of stream lines and of licpts.
   x: the value of the option.
   ckey: "STEP" the integration step as a part of the field's X extent
         (default 0.01); "DIST" the spacing of evenly spaced lines as a part
         of the X extent (default 0.02); "TEST" the distance at which
         growing lines stop, as a part of "DIST", 0..1 (default 0.5);
         "CLOS" the closing distance as a part of the X extent, 0..1
         (default 0.005); "ARRO" the spacing of arrows as a part of the X
         axis length (default 0.25); "LICS" the integration step of licpts
         in grid cells (default 0.5).
   Warnings: 2 for an unknown keyword or a value out of range. */
void stmval(double x, const char *ckey);
/* Line integral convolution: smears a texture along a vector field so
   that the field's lines show as streaks (plot wmat, e.g. with crvmat).
   xv, yv: the X and Y components of the field, nx x ny matrices (element
           (i, j) at i * ny + j).
   nx, ny: the grid size, at least 2 each.
   itmat: the texture, nx x ny values 0..255 (e.g. from txture).
   iwmat: receives how many lines passed each cell.
   wmat: receives the result, nx x ny values.
   Warnings: 2 for a grid size below 2; 53 without memory. */
void licpts(const double *xv, const double *yv, int nx, int ny, const int *itmat, int *iwmat, double *wmat);
/* Modes of licpts.
   cmode: "ON" or "OFF".
   ckey: "FAST" the fast method (default on), "SCAL" scales the result to
         the field's strength (default off).
   Warnings: 2 for an unknown keyword. */
void licmod(const char *cmode, const char *ckey);
/* Makes a random texture for licpts: the same for the same size.
   itmat: receives nx x ny values 0..255.
   nx, ny: the size of the texture. */
void txture(int *itmat, int nx, int ny);

/* ---- PDF output -------------------------------------------------------- */

/* Options of PDF output. Call before tlvini.
   value: "ON" or "OFF".
   key: "COMP" compressed streams (default on); "BUFF" the document is kept
        in memory for pdfbuf instead of being written to a file (default
        off).
   Warnings: 2 for an unknown keyword. */
void pdfmod(const char *value, const char *key);
/* Copies the PDF document kept in memory (pdfmod("ON", "BUFF")) into a
   buffer after tlvfin, and frees it.
   buffer: receives the document.
   n: the size of buffer in bytes; 0 asks for the document's length.
   Returns: the length of the document in bytes; 0 after a warning.
   Warnings: 127 when the output was not PDF; 128 without pdfmod "BUFF";
             129 when the buffer is empty; 130 when n is too small; 53
             when the document did not fit into memory. */
int pdfbuf(char *buffer, int n);
/* Adds a bookmark (an outline entry) for the current page of a PDF file.
   text: the text of the bookmark.
   level: "CHAP" chapter, "SECT" section, "SUBS" subsection, "PARA"
          paragraph, "SUBP" subparagraph (each level below the one
          before).
   Warnings: 2 for an unknown level; 131 for a level that skips one; 53
             without memory. */
void pdfmrk(const char *text, const char *level);

/* ---- Raster pictures --------------------------------------------------- */

/* Writes the picture drawn so far as a PNG image into memory, so that a
   program can use it without a file. Call between tlvini and tlvfin
   (levels 1..3) on a raster or screen output. The image has the format,
   colour depth and transparency of the raster output's settings.
   buffer: receives the PNG bytes.
   n: size of buffer in bytes; 0 asks for the length only (buffer unused).
   Returns: the length of the PNG image in bytes, or 0 on any failure.
   Warnings: 2 for a negative n; 40 on an output that is not a raster or
         screen output; 125 when buffer is too small; 36, 53 or 126 when
         the image cannot be made (file, memory or compression error). */
int rbfpng(char *buffer, int n);

/* ---- Image files, metafile inclusion and FITS files --------------------- */

/* Reads the pixels of a BMP, GIF, PNG or TIFF file into an array of 16-bit
   numbers (each 0..255, one per colour component). Call at any level.
   file: name of the image file.
   buffer: receives the values.
   size: number of elements of buffer; 0 asks for the number of values
         only (the image is still read and checked).
   option: -1 the R, G, B bytes of all pixels row by row, packed two bytes
         to an element; 0 three planes, all red values, then all green,
         then all blue (five planes for a TIFF of five samples per pixel);
         1, 2 or 3 the red, green or blue plane alone (1..5 for a
         five-sample TIFF).
   Returns: the number of values written (or needed when size is 0), 0 on
         failure.
   Warnings: 2 for a negative size or an option out of range; 36 when the
         file cannot be opened; 56 when it is no image of these formats; 53
         when memory runs out; 123 when buffer is too small, for a file that
         ends early (the values read are still given) or that cannot be
         decoded. */
int ldimg(const char *file, unsigned short *buffer, int size, int option);
/* Includes a file into the current page: a BMP, GIF, PNG or TIFF image, a
   VAZAZO metafile of this library or a binary CGM file. It fills the box
   set by filbox (the whole page by default), using for images the window
   of filwin and the scaling of filopt, and draws a frame around the box
   when the frame thickness (frame) is not 0. Call between tlvini and
   tlvfin (levels 1..3).
   file: name of the file to include.
   Warnings: 36 when the file cannot be opened; 56 for another file type or
         an empty metafile; 40 for an image on an output that can show no
         pictures; 122 when the metafile is incomplete; 123 when an image
         cannot be decoded. */
void incfil(const char *file);
/* Lays a geo-referenced image (for example a satellite picture) onto the
   current map or axis system: every pixel becomes a filled cell of its
   colour, put through the map projection. The six numbers are those of
   a world file. Call after an axis system (levels 2..3); the image is
   clipped to the axis system.
   file: name of a BMP, GIF, PNG or TIFF file.
   p1, p2, p3, p4, p5, p6: pixel column j and row i (from 0, rows from the
         top of the file) lie at x = p1 j + p3 i + p5, y = p2 j + p4 i + p6
         in user coordinates (longitude and latitude on a map): p1 and p4
         are the pixel size in x and y (p4 usually negative), p2 and p3
         rotation terms (usually 0), (p5, p6) the centre of the upper left
         pixel.
   Warnings: 2 for a value that is not finite; 36 when the file cannot be
         opened; 56 when it is no image; 53 or 123 when it cannot be
         decoded. */
void mapimg(const char *file, double p1, double p2, double p3, double p4, double p5, double p6);
/* Paints an image onto the plane of the 3-D axis box opened by grfini,
   pixel by pixel, stretched over the whole plane (the first row along the
   plane's first edge). Works on raster and screen outputs only. Call
   between grfini and grffin.
   file: name of a BMP, GIF, PNG or TIFF file.
   Warnings: 34 without a plane of grfini; 40 on another output; 36 when
         the file cannot be opened; 56 when it is no image; 53 or 123 when
         it cannot be decoded. */
void grfimg(const char *file);
/* Shows a TIFF file written by this library (a picture of the raster
   output or of a screen dump) on the current picture, its upper left
   corner at the pixel position of tiforg (default 0, 0), cut to the window
   of tifwin when one is set. A TIFF with a colour table loads that table
   as the current colour table (as myvlt). Call between tlvini and tlvfin
   (levels 1..3) on an output that can show pictures.
   file: name of the TIFF file.
   Warnings: 40 on an output that can show no pictures; 36 when the file
         cannot be opened; 53 when memory runs out; 56 when the file is no
         TIFF of this library's layout or ends early. */
void wtiff(const char *file);
/* Opens a FITS file (astronomical images and tables) and reads its
   primary header. One FITS file is open at a time per thread: opening
   another closes the first. Call at any level; then fitshdu, the keyword
   routines fitsval, fitsflt, fitsstr and fitstyp, fitsimg and fitscls.
   file: name of the FITS file.
   Returns: 0 when opened; -1 when the file cannot be opened; -2 when
         memory runs out; -3 without BITPIX, -4 without NAXIS, -5 when one
         of NAXIS1, NAXIS2, ... is missing in the header.
   Warnings: 195 when the file cannot be opened; 196, 197, 198 for a
         missing BITPIX, NAXIS or NAXISn; 53 when memory runs out. */
int fitsopn(const char *file);
/* Closes the FITS file opened by fitsopn. Call at any level.
   Warnings: 199 without an open file. */
void fitscls(void);
/* The value of a keyword of the current header-data unit of the FITS file
   as an integer. Call at any level.
   key: the keyword (up to 8 characters, as in the file, for example
         "NAXIS1").
   Returns: the integer value, 1 for the logical T, 0 for F; -1 when the
         keyword is missing or holds another type.
   Warnings: 199 without an open file; 200 for a missing keyword; 201 for
         a value of another type. */
int fitsval(const char *key);
/* The value of a keyword of the current header-data unit of the FITS file
   as a floating-point number (integers are accepted). Call at any level.
   key: the keyword (up to 8 characters, for example "BSCALE").
   Returns: the value; -1 when the keyword is missing or holds another
         type.
   Warnings: 199 without an open file; 200 for a missing keyword; 203 for
         a value of another type. */
double fitsflt(const char *key);
/* The type of the value of a keyword of the current header-data unit of
   the FITS file. Call at any level.
   key: the keyword (up to 8 characters).
   Returns: 0 integer, 1 floating-point number, 2 empty text, 3 text, 4
         logical T, 5 logical F, 6 complex integer, 7 complex
         floating-point number, 8 no value, 9 a card without a value or
         with an unended text; -1 when the keyword is missing.
   Warnings: 199 without an open file; 200 for a missing keyword. */
int fitstyp(const char *key);
/* The text value of a keyword of the current header-data unit of the FITS
   file, without its quotes. Call at any level.
   key: the keyword (up to 8 characters, for example "OBJECT").
   buffer: receives the text (empty on failure).
   size: number of bytes of buffer, the ending zero included (>= 1).
   Warnings: 2 for size below 1; 199 without an open file; 200 for a
         missing keyword; 201 for a value that is no text; 204 when the
         text does not fit into buffer (it is cut). */
void fitsstr(const char *key, char *buffer, int size);
/* Copies the data array of the current header-data unit of the FITS file
   as stored: big-endian numbers of the type of BITPIX (8 unsigned bytes;
   16, 32 or 64 integers of that many bits; -32 or -64 floating-point
   numbers), the first axis running fastest, not scaled by BSCALE and
   BZERO. Call at any level.
   buffer: receives the data.
   n: number of bytes of buffer; 0 asks for the size of the data.
   Returns: the size of the data in bytes (0 when there is none); -1 when
         buffer is too small; -2 for a damaged file or a negative n; -3
         without an open file.
   Warnings: 2 for a negative n; 199 without an open file; 201 when buffer
         is too small; 202 for a damaged file or data beyond its end. */
int fitsimg(char *buffer, int n);
/* Moves to another header-data unit (HDU) of the FITS file: the primary
   one or an extension. Call at any level.
   n: the number of the HDU, 1 the primary.
   Returns: the type of the HDU: 0 primary, 1 image, 2 ASCII table, 3
         binary table; -1 when there is no HDU n; -2 when memory runs out;
         -3, -4, -5 as fitsopn for a header without BITPIX, NAXIS or a
         NAXISn; -6 without an open file.
   Warnings: 2 for n < 1; 199 without an open file; 201 when there is no
         HDU n; 196, 197, 198 for a missing BITPIX, NAXIS or NAXISn. */
int fitshdu(int n);

/* ---- WMF and EMF output ------------------------------------------------ */

/* Sets the form of WMF files. Call before tlvini (level 0).
   value: "STAN" the metafile alone (default); "PLAC" a placeable
         metafile, with the 22-byte placeable head in front that gives the
         picture's size to programs that insert it.
   key: the option to set: "FORM", the only one.
   Warnings: 2 for an unknown key or value. */
void wmfmod(const char *value, const char *key);

/* ---- Splines ----------------------------------------------------------- */

/* Sets the spline used by spline and by curves in the modes "SPLI" and
   "PSPL" of polcrv. Call after tlvini (levels 1..3).
   m: order of the spline, the degree of its polynomial pieces: 2..10,
         default 3 (cubic).
   npts: number of steps between the first and the last point: 5..30000,
         default 200; an interpolation gives npts + 1 points.
   Warnings: 2 when m or npts is out of range (then neither is changed). */
void splmod(int m, int npts);
/* Computes an interpolating spline through the points (x, y) without
   drawing it. By default y is a function of x, and x must increase
   strictly; the points are evenly spaced in x (in log10 x on a
   logarithmic X axis). In the curve mode "PSPL" of polcrv, x and y are
   both functions of the length along the polygon, so any closed or
   crossing curve is possible. Order and step count come from splmod.
   Call between tlvini and tlvfin (levels 1..3).
   x, y: the points to interpolate.
   n: number of points: more than the order m of splmod, at most 200 and at
         most 1000 / (2m + 3) (142 for cubic splines).
   xs, ys: receive the npts + 1 points of the spline (arrays of at least
         npts + 1 elements); the first and last points are those given.
   nspl: receives npts + 1; left unchanged on failure.
   Warnings: 31 for a number of points out of range; 32 when x does not
         increase strictly; 38 when the spline's system is singular; 53 when
         memory runs out. */
void spline(const double *x, const double *y, int n, double *xs, double *ys, int *nspl);

/* Sets where angle 0 of polar axis systems (grafp, ypolar, polar curves)
   lies and in which sense angles grow. Call after tlvini (levels 1..3).
   pos: the direction of angle 0 from the centre: "RIGH" (default), "TOP",
         "LEFT" or "BOTT".
   dir: "ANTI" anticlockwise (default) or "CLOC" clockwise.
   Warnings: 2 for an unknown keyword. */
void polmod(const char *pos, const char *dir);
/* Sets the size of the coloured rectangles that colour plots (crvmat,
   curve3, ...) draw for each value, and switches off the automatic size of
   autres. Call after tlvini (levels 1..3).
   nx, ny: width and height of a cell in plot units (each >= 0, default
         1).
   Warnings: 1 for a negative value (that value is not changed). */
void setres(int nx, int ny);
/* Sets where graf3 puts its colour bar. Call after tlvini (levels 1..3).
   option: "FIXE" right of the axis system at a fixed distance (default);
         "RIGH" right of the axis system beyond its right labels; "LEFT" left
         of the axis system, beyond its labels, with the bar's labels on its
         left; "BOTT" a horizontal bar below the axis system; "TOP" a
         horizontal bar above it, with its labels on top.
   Warnings: 2 for an unknown keyword. */
void posbar(const char *option);
/* Colour plots leave out the cells of the colour of values below the colour
   range (colour 0, the background, unless the colour table is reversed), so
   what lies below shows through. Call after tlvini (levels 1..3); in force
   until the next tlvini or reset("NOBGD"). */
void nobgd(void);
/* Switches off the clipping of curves and other plotting routines at the
   borders of the axis system (as clpmod "NONE"). Call after tlvini (levels
   1..3). */
void noclip(void);
/* Bar graphs (bars) draw only their labels, and graf3 draws no colour bar.
   Call after tlvini (levels 1..3); in force until the next tlvini or
   reset("NOBAR"). */
void nobar(void);
/* Sets what changes from one pie segment to the next in piegrf. Call after
   tlvini (levels 1..3).
   option: "NONE" nothing; "COLO" the colour; "PATT" the shading pattern
         (default); "BOTH" the colour and the pattern.
   Warnings: 2 for an unknown keyword. */
void chnpie(const char *option);
/* Defines a user symbol drawn in place of symbol number isym by symbol,
   marker, curve and the other routines that draw symbols. Call between
   tlvini and tlvfin (levels 1..3); a new call replaces the user symbol.
   x, y: the polygon of the symbol, in units of half the symbol size
         (hsymbl): -1..1 in both directions, the centre at 0, y upwards.
   n: number of points (>= 1).
   isym: the symbol number it replaces (>= 0).
   iflag: 0 the polygon as a line; 1 the polygon filled.
   Warnings: 2 for n < 1, a negative isym or iflag not 0 or 1; 108 for a
         point outside -1..1 (the symbol is still stored); 53 when memory
         runs out. */
void mysymb(const double *x, const double *y, int n, int isym, int iflag);

/* ---- Queries ------------------------------------------------------------- */

/* The text angle in degrees (angle). Levels 1..3; like every query that
   needs a plot, elsewhere it gives warning 3 and returns 0 (or leaves its
   results unchanged).
   Returns: the angle. */
int getang(void);
/* The current colour. Levels 1..3.
   Returns: the colour number 0..255, or an explicit colour (setrgb). */
int getclr(void);
/* The character height in plot units (height). Levels 1..3.
   Returns: the height. */
int gethgt(void);
/* The height of axis names in plot units (hname). Levels 1..3.
   Returns: the height. */
int gethnm(void);
/* The level of the library. Any level.
   Returns: 0 no plot open (before tlvini, after tlvfin), 1 a plot open
         without an axis system, 2 inside a 2-D axis system (graf, grafp,
         ...), 3 inside a 3-D or colour axis system (graf3d, graf3). */
int getlev(void);
/* The line width in plot units (linwid). Levels 1..3.
   Returns: the width. */
int getlin(void);
/* The shading pattern (shdpat). Levels 1..3.
   Returns: the pattern number. */
int getpat(void);
/* The line style (lintyp). Levels 1..3.
   Returns: the style 0..7. */
int gettyp(void);
/* The clipping window: the rectangle of the page to which lines are cut
   (the whole page, or the one of clpwin). Levels 1..3.
   nx, ny: receive its upper left corner in plot units (y from the top of
         the page, from the bottom after pagorg "BOTT").
   nw, nh: receive its width and height in plot units. */
void getclp(int *nx, int *ny, int *nw, int *nh);
/* The number of decimals of the labels of the X, Y and Z axes (digits).
   Levels 1..3.
   nx, ny, nz: receive the values of X, Y and Z. */
void getdig(int *nx, int *ny, int *nz);
/* The lengths of the X, Y and Z axes in plot units (axslen, ax3len).
   Levels 1..3.
   nx, ny, nz: receive the lengths of X, Y and Z. */
void getlen(int *nx, int *ny, int *nz);
/* The scaling of the X, Y and Z axes (scale). Levels 1..3.
   nx, ny, nz: receive 0 for a linear, 1 for a logarithmic axis. */
void getscl(int *nx, int *ny, int *nz);
/* Whether the X, Y and Z axes are scaled automatically from data
   (setscl). Levels 1..3.
   nx, ny, nz: receive 1 for an automatic scaling, else 0. */
void getscm(int *nx, int *ny, int *nz);
/* The distances between the X, Y and Z axes and their labels (labdis).
   Levels 1..3.
   nx, ny, nz: receive the distances in plot units. */
void getsp1(int *nx, int *ny, int *nz);
/* The distances between the labels and the names of the X, Y and Z axes
   (namdis). Levels 1..3.
   nx, ny, nz: receive the distances in plot units. */
void getsp2(int *nx, int *ny, int *nz);
/* The number of ticks between labels of the X, Y and Z axes (ticks).
   Levels 1..3.
   nx, ny, nz: receive the numbers. */
void gettic(int *nx, int *ny, int *nz);
/* The label kinds of the X, Y and Z axes (labels): "NONE", "FLOAT", "EXP",
   "LOG", "CLOG", "ELOG", "MAP", "DMAP", "LMAP", "TIME", "HOUR", "SECONDS",
   "MYLAB", "FEXP", "DATE", "MAPN" or "XEXP". Levels 1..3.
   cx, cy, cz: receive the kinds of X, Y and Z (text buffers of at least 8
         bytes). */
void getlab(char *cx, char *cy, char *cz);
/* The kind of display. Any level.
   Returns: always "WIND". */
const char *getdsp(void);
/* The name of the plot file of the current output. Levels 1..3.
   Returns: the file name; null at a wrong level. */
const char *getfil(void);
/* The name of the colour table in force. Levels 1..3.
   Returns: "SMALL", "RAIN", "SPEC", "GREY", "RRAIN", "RSPEC", "RGREY",
         "VGA" or "TEMP"; an empty text for a table of the program's own;
         null at a wrong level. */
const char *getvlt(void);
/* The scaling of one axis of the current axis system. Call inside an axis
   system (levels 2..3; "Z" needs level 3: the colour scale of graf3 or the
   Z axis of graf3d; inside graf3d every axis gives its 3-D scaling).
   a, e: receive the lower and upper limit of the axis (exponents of ten
         on a logarithmic axis).
   org: receives the first label.
   step: receives the step between labels.
   axis: "X", "Y" or "Z".
   Warnings: 2 for another axis name; 3 at a wrong level. */
void getgrf(double *a, double *e, double *org, double *step, const char *axis);
/* The red, green and blue parts of a colour. Levels 1..3.
   colour: a colour number 0..255 or an explicit colour of intrgb.
   r, g, b: receive the parts, each 0..1.
   Warnings: 2 for a colour number out of range. */
void getind(int colour, double *r, double *g, double *b);
/* The red, green and blue parts of the current colour. Levels 1..3.
   r, g, b: receive the parts, each 0..1. */
void getrgb(double *r, double *g, double *b);
/* The control character of mixed alphabets set by setmix. Levels 1..3.
   key: "EXP" exponents, "IND" indices, "RES" back to normal, "LEG" the
         line break of legends, "TEX" formulas.
   Returns: the character as a text of one character; " " for an unknown
         key.
   Warnings: 2 for an unknown key. */
const char *getmix(const char *key);
/* The shift character of national letters set by eushft. Levels 1..3.
   key: "GERM", "DANI", "SPAN", "FREN", "ACUT", "GRAV", "CIRC" or "TURK".
   Returns: the character as a text of one character; " " for an unknown
         key or while national shifts are off.
   Warnings: 2 for an unknown key. */
const char *getshf(const char *key);
/* The origin of page coordinates (origin). Levels 1..3.
   nx, ny: receive the origin in plot units. */
void getor(int *nx, int *ny);
/* The page size (page). Levels 1..3.
   nx, ny: receive the width and height of the page in plot units. */
void getpag(int *nx, int *ny);
/* The lower left corner of the axis system (axspos). Levels 1..3.
   nx, ny: receive the corner in plot units (y from the top of the page,
         from the bottom after pagorg "BOTT"). */
void getpos(int *nx, int *ny);
/* The colour range of colour plots and colour bars (colran). Levels 1..3.
   first, last: receive the first and last colour (usually 1 and 254). */
void getran(int *first, int *last);
/* The size of the cells of colour plots (setres, autres). Levels 1..3.
   nx, ny: receive the width and height of a cell in plot units. */
void getres(int *nx, int *ny);
/* The current symbol and symbol size (marker, hsymbl). Levels 1..3.
   nsym: receives the symbol number (-1 none).
   nsize: receives the symbol size in plot units. */
void getsym(int *nsym, int *nsize);
/* The lengths of major and minor ticks (ticlen). Levels 1..3.
   nmaj, nmin: receive the lengths in plot units. */
void gettcl(int *nmaj, int *nmin);
/* The stream that receives the messages of the library (unit, errdev).
   Levels 1..3.
   Returns: the stream; null when messages go to the console or are
         switched off. */
FILE *getuni(void);
/* The colour depth. Any level.
   Returns: the bits per pixel of the display at level 0, of the current
         output at levels 1..3 (for example 8 or 24). */
int getbpp(void);
/* The size of the display. Any level.
   nw, nh: receive the width and height of the display in pixels. */
void getscr(int *nw, int *nh);
/* The place and size of the current screen window. Levels 1..3.
   nx, ny: receive the position of its upper left corner on the display
         in pixels.
   nw, nh: receive the width and height of its inside in pixels (all four
         0 without a screen window). */
void getwin(int *nx, int *ny, int *nw, int *nh);
/* An identifier of the window system for the current screen output, for
   programs that draw into the window themselves. Levels 1..3.
   kind: "WIND" the current window, "PIXM" its backing bitmap, "SCRE" the
         display.
   Returns: the identifier; -1 when there is none (always for "SCRE") or
         for an unknown kind.
   Warnings: 2 for an unknown kind. */
int getxid(const char *kind);
/* The colour that the lighting of shaded surfaces (light "ON") gives a
   surface point with a given normal vector. Levels 1..3.
   x, y, z: the point, in the coordinates of the 3-D axis box.
   xn, yn, zn: the normal vector of the surface at the point.
   Returns: the colour as an explicit colour (intrgb); the current colour
         while lighting is off. */
int getlit(double x, double y, double z, double xn, double yn, double zn);

/* ---- Clipping and screen windows ----------------------------------------- */

/* Sets what all later lines and fills are cut to. Call inside an axis
   system (levels 2..3).
   option: "PAGE" the page (what clpwin set is dropped); "AXIS" the
         rectangle of the current axis system, also for lines drawn with
         plot coordinates, until endgrf.
   Warnings: 2 for an unknown keyword. */
void clpbor(const char *option);
/* Sets how the plotting routines (curve, contours, colour plots, ...) cut
   their output at the axis system. Call after tlvini (levels 1..3).
   option: "AUTO" the rectangle of the axis system, the circle of polar
         systems and of azimuthal map projections (default); "NONE" no
         clipping (as noclip); "CIRC" always the circle around the axis
         system's centre; "RECT" the rectangle, also on azimuthal map
         projections (polar systems keep their circle).
   Warnings: 2 for an unknown keyword. */
void clpmod(const char *option);
/* Cuts all later lines and fills to a rectangle of the page, until the
   next clpwin or clpbor. Call after tlvini (levels 1..3).
   nx, ny: upper left corner in plot units (y from the top of the page,
         from the bottom after pagorg "BOTT"; >= 0).
   width, height: size in plot units (>= 1); the rectangle must lie on the
         page.
   Warnings: 2 for a negative corner, a size below 1 or a rectangle that
         leaves the page. */
void clpwin(int nx, int ny, int width, int height);
/* Opens a further window on a screen output and makes it current: besides
   the output's own window up to 8 windows can be open, each with its own
   picture. It is placed and sized by window or winsiz, its page set by
   pagwin. Call after tlvini (levels 1..3) on a screen output.
   n: the window number 1..8.
   Warnings: 2 for a number out of 1..8; 56 on an output that is not a
         screen; 133 when window n is open already. */
void opnwin(int n);
/* Closes a window opened by opnwin. Call after tlvini (levels 1..3) on a
   screen output.
   n: the window number 1..8 (not the output's own window).
   Warnings: 2 for a number out of 1..8; 56 on an output that is not a
         screen; 134 for the output's own window; 135 when window n is not
         open. */
void clswin(int n);
/* Makes an open window current: later drawing goes to it. Call after
   tlvini (levels 1..3) on a screen output.
   n: the window number 1..8.
   Warnings: 2 for a number out of 1..8; 56 on an output that is not a
         screen; 135 when window n is not open. */
void selwin(int n);
/* Hides an open window or shows it again. Call after tlvini (levels 1..3)
   on a screen output.
   n: the window number 1..8.
   option: "YES" hides the window, "NO" shows it.
   Warnings: 2 for a number out of 1..8 or an unknown keyword; 56 on an
         output that is not a screen; 135 when window n is not open. */
void hidwin(int n, const char *option);
/* The number of the current screen window. Levels 1..3.
   Returns: the number 1..8; 0 without screen windows. */
int winid(void);
/* Sets the title of the current screen window. Call after tlvini (levels
   1..3) on a screen output.
   title: the title text.
   Warnings: 56 on an output that is not a screen. */
void wintit(const char *title);
/* Sets the icon of the screen windows from an icon file. Call after
   tlvini (levels 1..3) on a screen output.
   name: the name of an icon (ICO) file.
   Warnings: 56 on an output that is not a screen, or when the file cannot
         be read as an icon. */
void winico(const char *name);
/* Sets the page size of windows opened later by opnwin (by default they
   take the page of the plot). Call after tlvini (levels 1..3).
   width, height: the page size in plot units (>= 1).
   Warnings: 2 for a size below 1. */
void pagwin(int width, int height);
/* Sets the kind of program. Call before tlvini (level 0).
   kind: "CONS" a console program (default); "WIND" a program without a
         console: warnings go to the error file (errfil, default
         "talvek.err") and the summary of tlvfin to a message box.
   Warnings: 2 for an unknown keyword; 3 after tlvini. */
void winapp(const char *kind);
/* Sets the place and size of the next screen window on the display. Call
   at any level.
   nx, ny: upper left corner in pixels from the upper left corner of the
         display (>= 0).
   nw, nh: width and height in pixels (>= 1).
   Warnings: 2 for a negative position or a size below 1. */
void window(int nx, int ny, int nw, int nh);
/* Sets the size of the next screen window on the display; its place is
   left to winjus or the window system. Call at any level.
   nw, nh: width and height in pixels (>= 1).
   Warnings: 2 for a size below 1. */
void winsiz(int nw, int nh);
/* Sets where the next screen window goes on the display; a place given by
   window is dropped, a size of winsiz kept. Call at any level.
   kind: "RBOT" lower right, "RTOP" upper right, "LTOP" upper left,
         "LBOT" lower left corner of the display, "CENT" centred.
   Warnings: 2 for an unknown keyword. */
void winjus(const char *kind);
/* Sets the type of the screen window. Call before tlvini (level 0).
   kind: "STAN" a standard window with a frame and title (default);
         "POPU" a pop-up window without them.
   Warnings: 2 for an unknown keyword; 3 after tlvini. */
void wintyp(const char *kind);
/* Sets how the screen window keeps its picture when it is covered and
   shown again. Call before tlvini (level 0).
   mode: "STOR" backing store of the window system (default); "NOST" no
         backing store; "AUTO" as the window system likes; "PIXM" a
         backing bitmap of the library.
   Warnings: 2 for an unknown keyword; 3 after tlvini. */
void x11mod(const char *mode);
/* Sets what tlvfin does with the screen windows. Call after tlvini (levels
   1..3).
   mode: "FULL" waits until the plot is acknowledged (winkey) and then
         removes the windows (default); "NOER" waits and leaves the
         windows; "NONE" does not wait; "NOHO" removes the windows at once;
         "DELA" shows the plot for the delay of winopt and then removes the
         windows; "NOMB" as "FULL", but only the key of winkey ends the
         wait.
   Warnings: 2 for an unknown keyword. */
void winmod(const char *mode);
/* Sets which key, besides the right mouse button, ends the wait at the
   end of a screen plot. Call after tlvini (levels 1..3).
   key: "NONE" only the mouse button (default), "RETU" the Return key,
         "ESCA" the Escape key.
   Warnings: 2 for an unknown keyword. */
void winkey(const char *key);
/* Sets the delay of winmod "DELA". Call after tlvini (levels 1..3).
   n: the delay (>= 0), default 10 seconds.
   option: "DELA" n in seconds, "MDEL" n in milliseconds.
   Warnings: 2 for a negative n or an unknown keyword. */
void winopt(int n, const char *option);
/* Sends the right mouse button click that ends the wait of a screen plot,
   as if the user had clicked (for example from a callback or another
   thread). Call at any level. */
void sendmb(void);

/* ---- User files ---------------------------------------------------------- */

/* Opens a file of raw bytes for the program's own data on a unit, for
   readfl, writfl, skipfl, posifl, tellfl and closfl. The units 0..99 are
   shared by all threads of the process. Call at any level.
   name: name of the file.
   unit: the unit number 0..99.
   mode: 0 read, 1 write (a new or emptied file), 2 append.
   Returns: 0 opened; 1 when the file cannot be opened (or is a folder); 2
         when the unit is in use; -1 for a wrong unit or mode.
   Warnings: 2 for a unit out of 0..99 or a wrong mode. */
int openfl(const char *name, int unit, int mode);
/* Closes a unit of openfl. Call at any level.
   unit: the unit number 0..99.
   Returns: 0 closed; 1 when the last bytes could not be written; -1 for a
         unit that is not open.
   Warnings: 2 for a unit out of 0..99. */
int closfl(int unit);
/* Reads bytes from the current position of a unit of openfl.
   unit: the unit number.
   buffer: receives the bytes.
   n: the number of bytes to read.
   Returns: the number of bytes read (fewer at the end of the file, 0 for
         n < 1); -1 for a unit that is not open. */
int readfl(int unit, char *buffer, int n);
/* Writes bytes at the current position of a unit of openfl.
   unit: the unit number.
   buffer: the bytes to write.
   n: the number of bytes.
   Returns: the number of bytes written (0 for n < 1); -1 for a unit that
         is not open. */
int writfl(int unit, const char *buffer, int n);
/* Moves the position of a unit of openfl.
   unit: the unit number.
   n: the number of bytes to move; negative moves back.
   Returns: 0 done, 1 failed; -1 for a unit that is not open. */
int skipfl(int unit, int n);
/* Sets the position of a unit of openfl.
   unit: the unit number.
   n: the position in bytes from the start of the file.
   Returns: 0 done, 1 failed; -1 for a unit that is not open. */
int posifl(int unit, int n);
/* The position of a unit of openfl.
   unit: the unit number.
   Returns: the position in bytes from the start of the file; -1 for a
         unit that is not open. */
int tellfl(int unit);

/* ---- Coordinates, transforms and user callbacks -------------------------- */

/* User map projection (setcbk): called for each point of a map.
   x, y: receive the longitude and latitude in degrees; the function
         replaces them by the position in plot units from the lower left
         corner of the axis system (x to the right, y upwards). */
typedef void (*TlvProjectionFunc)(double *x, double *y);
/* Pie callback (piecbk): called for each segment before it is drawn.
   iseg: the segment number, from 1.
   xdat, xper: the segment's value and its percentage of the sum.
   nrad, noff: the radius and the offset from the centre in plot units,
         which the function may change (the radius only on flat pies).
   angle: the direction of the offset in degrees, which it may change.
   nvx, nvy: the shift of the label in plot units, which it may change.
   idrw, iann: 1 the segment or its label is drawn, 0 it is not. */
typedef void (*TlvPieFunc)(int iseg, double xdat, double xper, int *nrad, int *noff, double *angle,
                           int *nvx, int *nvy, int *idrw, int *iann);
/* Window callback (wincbk): called after a screen window was moved or
   resized.
   id: the window number.
   nx, ny: the position of the window on the display in pixels.
   nw, nh: its width and height in pixels. */
typedef void (*TlvWindowFunc)(int id, int nx, int ny, int nw, int nh);

/* Registers a map projection of the program's own, used by map axis
   systems after projct("MYPR"). Call at any level.
   callback: the projection function: it receives a longitude and a
         latitude in degrees in its x and y and replaces them by the
         position in plot units from the lower left corner of the axis
         system (x to the right, y upwards).
   key: "MYPR", the only kind.
   Warnings: 2 for another key. */
void setcbk(TlvProjectionFunc callback, const char *key);
/* Registers a function that piegrf calls before it draws each segment, so
   that single segments can be changed. Call after tlvini (levels 1..3).
   callback: the function: it receives the segment number (from 1), its
         value and percentage, and may change the radius and the offset
         from the centre (plot units; the radius only on flat pies), the
         angle of the offset's direction (degrees), the shift of the label
         in x and y (plot units), and the flags that say whether the
         segment and its label are drawn (1 yes, 0 no). */
void piecbk(TlvPieFunc callback);
/* Registers or removes a function called after a screen window was moved
   or resized. Call after tlvini (levels 1..3).
   callback: the function: it receives the window number and the window's
         new position and size in pixels.
   key: "SIZE" registers it, "NOSI" removes it.
   Warnings: 2 for an unknown key. */
void wincbk(TlvWindowFunc callback, const char *key);
/* Converts a point of the current axis system (also polar, Smith and map
   systems) to plot coordinates of the page. Works at any level; it needs
   an axis system to give a meaningful answer.
   x, y: the point in user coordinates.
   xp, yp: receive the point in plot units (y from the top of the page,
         from the bottom after pagorg "BOTT"). */
void pos2pt(double x, double y, double *xp, double *yp);
/* The point of a Smith chart (the reflection coefficient) of an
   impedance. Call after tlvini (levels 1..3).
   re, im: real and imaginary part of the normalised impedance.
   x, y: receive the reflection coefficient, a point of the unit disc. */
void getrco(double re, double im, double *x, double *y);
/* The impedance of a point of a Smith chart (a reflection coefficient).
   Call after tlvini (levels 1..3).
   x, y: the reflection coefficient, a point of the unit disc.
   re, im: receive the real and imaginary part of the normalised
         impedance. */
void getico(double x, double y, double *re, double *im);

/* The plot x coordinate of a point of the current axis system (also of
   polar and map systems). Call inside an axis system (levels 2..3).
   x, y: the point in user coordinates.
   Returns: x in plot units; 0 at a wrong level. */
double x2dpos(double x, double y);
/* The plot y coordinate of a point of the current axis system (also of
   polar and map systems). Call inside an axis system (levels 2..3).
   x, y: the point in user coordinates.
   Returns: y in plot units from the top of the page (from the bottom after
         pagorg "BOTT"); 0 at a wrong level. */
double y2dpos(double x, double y);
/* The plot x coordinate of a value of the X axis of a linear or
   logarithmic axis system, also outside the axis limits. Call inside an
   axis system (levels 2..3).
   x: the value in user coordinates.
   Returns: x in plot units. */
double xposn(double x);
/* The plot y coordinate of a value of the Y axis of a linear or
   logarithmic axis system, also outside the axis limits. Call inside an
   axis system (levels 2..3).
   y: the value in user coordinates.
   Returns: y in plot units from the top of the page (from the bottom after
         pagorg "BOTT"); 0 on a polar system.
   Warnings: 109 on a polar system. */
double yposn(double y);
/* As xposn, rounded to whole plot units.
   x: the value in user coordinates.
   Returns: x in plot units. */
int nxposn(double x);
/* As yposn, rounded to whole plot units.
   y: the value in user coordinates.
   Returns: y in plot units.
   Warnings: 109 on a polar system. */
int nyposn(double y);
/* The value of the X axis at a plot x coordinate, the reverse of nxposn,
   for linear and logarithmic axis systems. Call inside an axis system
   (levels 2..3).
   nx: the x coordinate in plot units.
   Returns: the value in user coordinates. */
double xinvrs(int nx);
/* The value of the Y axis at a plot y coordinate, the reverse of nyposn,
   for linear and logarithmic axis systems. Call inside an axis system
   (levels 2..3).
   ny: the y coordinate in plot units (from the top of the page, from the
         bottom after pagorg "BOTT").
   Returns: the value in user coordinates. */
double yinvrs(int ny);
/* Converts a plot point back to user coordinates of the current axis
   system (also of polar systems, and of maps by a search). Call inside an
   axis system (levels 2..3).
   x, y: the point in plot units (y from the top of the page, from the
         bottom after pagorg "BOTT").
   xu, yu: receive the point in user coordinates (0 at a wrong level). */
void pt2pos(double x, double y, double *xu, double *yu);
/* The pixel column of a page point on screen, WMF, EMF and raster
   outputs, for pixel routines such as wpixel. Call after tlvini (levels
   1..3).
   nx, ny: the point in plot units from the upper left corner of the page.
   Returns: the pixel column from the left of the picture; 0 on other
         outputs.
   Warnings: 161 on another output. */
int nxpixl(int nx, int ny);
/* The pixel row of a page point on screen, WMF, EMF and raster outputs.
   Call after tlvini (levels 1..3).
   nx, ny: the point in plot units from the upper left corner of the page.
   Returns: the pixel row from the top of the picture; 0 on other outputs.
   Warnings: 161 on another output. */
int nypixl(int nx, int ny);
/* Converts points of the current axis system to plot coordinates in
   place, as x2dpos and y2dpos. Call inside an axis system (levels 2..3).
   x, y: the points in user coordinates; receive their plot coordinates.
   n: number of points. */
void trfrel(double *x, double *y, int n);
/* Moves the pen to a page point given in floating-point plot units, for
   xdraw. Call after tlvini (levels 1..3).
   x, y: the point in plot units (y from the top of the page, from the
         bottom after pagorg "BOTT"). */
void xmove(double x, double y);
/* Draws a line from the pen position to a page point given in
   floating-point plot units, with the current line settings. Call after
   tlvini (levels 1..3).
   x, y: the point in plot units (y from the top of the page, from the
         bottom after pagorg "BOTT"). */
void xdraw(double x, double y);
/* Switches off the transformation of the page set by trfrot, trfscl and
   trfshf. Call after tlvini (levels 1..3). */
void trfres(void);
/* Rotates every line and fill drawn afterwards about a page point; the
   transformations combine, each one after those before, until trfres.
   Call after tlvini (levels 1..3).
   angle: the rotation angle in degrees, anticlockwise.
   nx, ny: the centre of the rotation in plot units from the origin (y
         from the top, from the bottom after pagorg "BOTT").
   Warnings: 2 for an angle that is not finite. */
void trfrot(double angle, int nx, int ny);
/* Scales every line and fill drawn afterwards about the upper left corner
   of the page; combines with the other transformations until trfres.
   Call after tlvini (levels 1..3).
   sx, sy: the scaling factors in x and y.
   Warnings: 2 for a factor that is not finite. */
void trfscl(double sx, double sy);
/* Shifts every line and fill drawn afterwards; combines with the other
   transformations until trfres. Call after tlvini (levels 1..3).
   nx, ny: the shift in plot units (x to the right, y downwards). */
void trfshf(int nx, int ny);

/* ---- Curves ------------------------------------------------------------- */

/* Plots the n points (x, y) of the current axis system as a curve: a line
   in the mode of polcrv, with symbols as set by incmrk and marker, cut at
   the axis system (clpmod). Each call takes the next
   attributes of the curve cycle (chncrv, inccrv) and is remembered for the
   legend. Points outside the axis scaling are reported one by one unless
   nochek was called. Call inside an axis system (levels 2..3).
   x, y: the points in user coordinates (on a polar system radius and
         angle in radians).
   n: number of points (at least 2 when a line is drawn).
   Warnings: 2 for n too small; 27 for a value <= 0 on a logarithmic
         axis; 160 for a mode other than "LINE", "BARS", "STEM" and "FBAR"
         on a polar system, and for NaN values with "SPLI" and "PSPL" (see
         nancrv); 38, 31 or 32 when the spline fails. */
void curve(const double *x, const double *y, int n);
/* Sets how curve joins its points. Call after tlvini (levels 1..3).
   mode: "LINE" straight lines (default); "STEP" steps around each point,
         changing at the half way to the next point; "STAI" stairs that go
         along x first and then up or down at each point; "BARS" bar
         outlines from the bottom of the axis system to each point, of the
         width of barwth; "FBAR" the same bars filled; "STEM" vertical lines
         from y = 0 to each point; "SPLI" a spline of splmod with y over x;
         "PSPL" a spline of splmod along the polygon (also for closed
         curves); "CURV" in Smith charts lines along the chart's own
         circles, elsewhere as "LINE".
   Warnings: 2 for an unknown keyword. */
void polcrv(const char *mode);
/* Sets where curve draws symbols. Call after tlvini (levels 1..3).
   n: 0 no symbols, a line only (default); k > 0 the line and a symbol at
         every k-th point; k < 0 symbols at every |k|-th point and no
         line. */
void incmrk(int n);
/* Sets the symbol of curve and the other routines that draw symbols
   (with incmrk). Call after tlvini (levels 1..3).
   n: the symbol number 0..23 (or the number of a user symbol of mysymb),
         -1 none; default 0.
   Warnings: 2 for a number out of range. */
void marker(int n);
/* Sets the size of symbols. Call after tlvini (levels 1..3).
   n: the size in plot units 1..10000, default 36.
   Warnings: 2 for a size out of range. */
void hsymbl(int n);
/* Sets the colour of the symbols of curve. Call after tlvini (levels 1..3).
   colour: the colour number, -1 the colour of the curve (default). */
void mrkclr(int colour);
/* Sets the thickness of curves: each line is drawn n times side by side,
   one plot unit apart. Call after tlvini (levels 1..3).
   n: number of parallel lines 1..10000, default 1.
   Warnings: 2 for a value out of range. */
void thkcrv(int n);
/* Sets what changes from one curve to the next: successive calls of curve can
   differ in colour (the cycle of clrcyc) and line style (the cycle of
   lincyc); when symbols are drawn the symbol number changes too. Call after
   tlvini (levels 1..3).
   option: "NONE" nothing (default), "COLO" the colour, "LINE" the line
         style, "BOTH" colour and line style.
   Warnings: 2 for an unknown keyword. */
void chncrv(const char *option);
/* Sets how many curves share one set of attributes of the cycle of
   chncrv. Call after tlvini (levels 1..3).
   n: the number of curves 1..32000, default 1.
   Warnings: 2 for a value out of range. */
void inccrv(int n);
/* Moves the attribute cycle of chncrv on to the next set at once, as if a
   curve had been drawn. Call at any level. */
void chnatt(void);
/* Treats NaN values in the data of curve, errbar and other plotting
   routines as missing points: the line is broken there and no symbol is
   drawn. Call after tlvini (levels 1..3).
   option: "ON" NaN values are missing points; "OFF" they are not looked
         for (default).
   Warnings: 2 for an unknown keyword. */
void nancrv(const char *option);
/* Switches off the check of data points against the axis scaling, so that
   points outside it are not reported (they are still clipped). Call after
   tlvini (levels 1..3); in force until the next tlvini or reset("NOCHEK"). */
void nochek(void);

/* ---- Bar graphs ---------------------------------------------------------- */

/* Plots bars in the current axis system, in the current colour and
   shading pattern; after each call the pattern moves on to the next one of
   the pattern cycle. Bars are vertical, or horizontal after bartyp "HORI"
   or "3DHO" (then x gives the positions along the Y axis and y1, y2 the
   values along the X axis). With bargrp, successive calls put their bars
   side by side in groups. Values can be written on the bars (labels with
   "BARS"). Call inside an axis system (levels 2..3).
   x: the positions of the bars in user coordinates.
   y1, y2: where each bar starts and ends in user coordinates.
   n: number of bars.
   Warnings: 2 for n < 1; 27 for a value <= 0 on a logarithmic axis; 28
         when barpos "TICK" finds another number of ticks than bars; 53
         when memory runs out. */
void bars(const double *x, const double *y1, const double *y2, int n);
/* Plots financial bars of prices in the current axis system: candlesticks
   (bartyp "CAND", default) or open-high-low-close ticks (bartyp "TICK").
   A candle's box goes from the open to the close value, its line from the
   low to the high value; a rising candle (close >= open) is an outline, a
   falling one is filled. The width comes from barwth. Colours from barclr:
   c1 the lines (the vertical line of both kinds), c2 the rising candles or
   the left tick of the open value, c3 the falling candles or the right
   tick of the close value (-1 the current colour; a rising candle of -1 is
   drawn as an outline). Call inside an axis system (levels 2..3).
   x: the positions (for example days) in user coordinates.
   open, high, low, close: the four prices of each position.
   n: number of positions.
   Warnings: 2 for n < 1. */
void fbars(const double *x, const double *open, const double *high, const double *low,
           const double *close, int n);
/* Sets the width of bars (bars, fbars and the bar modes of polcrv). Call
   after tlvini (levels 1..3).
   width: > 0 a fraction of the distance between the first two positions
         (default 0.75); < 0 the width in plot units.
   Warnings: 2 for a width that is not finite. */
void barwth(double width);
/* Sets how the width of bars is found. Call after tlvini (levels 1..3).
   mode: "FIXE" one width for all bars, from the first two positions
         (default); "VARI" each bar from the distance to its neighbours.
   option: "WIDTH", the only option.
   Warnings: 2 for an unknown keyword. */
void barmod(const char *mode, const char *option);
/* Puts the bars of successive calls of bars side by side in groups: the next
   n calls fill a group's places from left to right. Call after tlvini (levels
   1..3).
   n: the number of bars in a group 1..30 (default 1).
   gap: the space between the bars of a group; > 0 a fraction of the bar
         width, <= 0 its magnitude in plot units.
   Warnings: 2 for n out of range or a gap that is not finite. */
void bargrp(int n, double gap);
/* Sets where bars stand. Call after tlvini (levels 1..3).
   option: "NONE" at the positions x from y1 to y2 (default); "TICK" at
         the labelled ticks of the axis, x is not used; "AXIS" from the
         axis, y1 is not used; "BOTH" both.
   Warnings: 2 for an unknown keyword. */
void barpos(const char *option);
/* Sets the kind of bars (bars) and of financial bars (fbars). Call after
   tlvini (levels 1..3).
   option: "VERT" vertical bars (default); "HORI" horizontal bars; "3DVE"
         and "3DHO" vertical and horizontal bars with a 3-D look; "TICK"
         fbars as open-high-low-close ticks; "CAND" fbars as candlesticks
         (default).
   Warnings: 2 for an unknown keyword. */
void bartyp(const char *option);
/* Sets the colours of the faces of bars (for fbars see there). Call after
   tlvini (levels 1..3).
   c1, c2, c3: the colours of the front, side and top faces (-1 the
         current colour, default).
   Warnings: 2 for a value below -1. */
void barclr(int c1, int c2, int c3);
/* Sets the colour of the borders of bars. Call after tlvini (levels 1..3).
   colour: the colour number; -1 no borders on flat bars and the
         foreground colour on 3-D bars (default).
   Warnings: 2 for a value below -1. */
void barbor(int colour);
/* Sets the depth of bars with a 3-D look. Call after tlvini (levels 1..3).
   depth: the depth in plot units (< 0 the bar width, default).
   angle: the angle of the depth in degrees (default 45).
   Warnings: 2 for a value that is not finite. */
void baropt(double depth, double angle);
/* Sets what changes from one bar to the next within one call of bars.
   Call after tlvini (levels 1..3).
   option: "NONE" nothing (default), "COLO" the colour (the colour cycle
         of clrcyc), "PATT" the pattern (the pattern cycle of patcyc),
         "BOTH" both.
   Warnings: 2 for an unknown keyword. */
void chnbar(const char *option);

/* ---- Legends ------------------------------------------------------------- */

/* Prepares a legend: the program owns the text buffer of the legend, and
   each line of the legend belongs to one curve (in the order of the calls
   of curve, bars, shdcrv, ... after legini) or is defined by legpat.
   legini clears the buffer and resets the legend settings; then leglin
   stores the lines and legend draws the legend. Call after tlvini (levels
   1..3).
   cbuf: the buffer: at least nlin * nmaxln bytes.
   nlin: number of legend lines 1..80.
   nmaxln: the most characters of a line 1..256.
   Warnings: 2 for a number out of range; 17 for a buffer too small. */
void legini(char *cbuf, int nlin, int nmaxln);
/* Stores the text of one legend line in the buffer of legini. Call after
   legini (levels 1..3).
   cbuf: the buffer of legini.
   text: the text of the line; after mixleg it may hold line breaks.
   ilin: the line number 1..nlin.
   Warnings: 2 for ilin out of range; 15 without legini; 16 for a text
         longer than nmaxln of legini (it is not stored). */
void leglin(char *cbuf, const char *text, int ilin);
/* Draws the legend: a sample of each curve's line, symbol or shading
   pattern with its text, a title (legtit), a frame of the thickness of
   frame and the background of legbgd. Call inside an axis system (levels
   2..3), after legini and leglin.
   cbuf: the buffer of legini.
   npos: where the legend goes, unless legpos set a place: 1 lower left,
         2 lower right, 3 upper right, 4 upper left corner of the page; 5
         lower left, 6 lower right, 7 upper right, 8 upper left corner
         inside the axis system; 9 at the left, 10 at the right border of
         the page, beside the middle of the axis system.
   Warnings: 2 for npos out of range; 15 without legini; 42 when there are
         more legend lines than curves; 149 for a line not defined by
         legpat or a line of legsel that does not exist. */
void legend(const char *cbuf, int npos);
/* The width of the legend in plot units, for placing it with legpos.
   Call after legini (levels 1..3).
   cbuf: the buffer of legini.
   Returns: the width; 0 without legini.
   Warnings: 15 without legini. */
int nxlegn(const char *cbuf);
/* The height of the legend in plot units, for placing it with legpos.
   Call after legini (levels 1..3).
   cbuf: the buffer of legini.
   Returns: the height; 0 without legini.
   Warnings: 15 without legini. */
int nylegn(const char *cbuf);
/* Defines the sample of legend line ilin explicitly, instead of taking it
   from the curves. Once used, every line of the legend must be defined so.
   Call after legini.
   ityp: line style 0..7 of the sample, -1 no line.
   ithk: line width of the sample in plot units (>= 1).
   isym: symbol number 0..23, -1 no symbol.
   iclr: colour of the sample, -1 the current colour.
   ipat: shading pattern of a filled sample box, -1 a line and symbol
         sample.
   ilin: the legend line 1..80.
   Warnings: 2 for a value out of range; 15 without legini. */
void legpat(int ityp, int ithk, int isym, int iclr, int ipat, int ilin);

/* Puts the upper left corner of the legend at a page position; legend
   then ignores its npos. Call after legini.
   nx, ny: the corner in plot units (y from the top of the page, from the
         bottom after pagorg "BOTT").
   Warnings: 15 without legini. */
void legpos(int nx, int ny);
/* Sets three layout factors of the legend at once (as legval "PATT",
   "MARG" and "LINE"). Call after legini.
   patt: length of the line samples, in character heights (default 4;
         >= 0).
   marg: margin between the frame and the entries, in character heights
         times the line spacing (default 0.5; > 0).
   line: spacing of the sub-lines of an entry with line breaks, in the
         same unit (default 1; > 0).
   Warnings: 2 for a value out of range; 15 without legini. */
void legopt(double patt, double marg, double line);
/* Sets one layout factor of the legend. Factors are multiples of the
   character height; for all but "SYMB" a negative value gives the length
   in plot units. Call after legini.
   x: the value.
   option: "PATT" length of the line samples (default 4); "MARG" margin
         (default 0.5, times the line spacing); "LINE" spacing of sub-lines
         (default 1, times the line spacing); "SYMB" symbol size (default
         0.8); "HSPA" space between the columns of "HORI" and "TABL"
         legends (default 2); "DIST" space between sample and text
         (default 1).
   Warnings: 2 for an unknown keyword or a value that is not finite; 15
         without legini. */
void legval(double x, const char *option);

/* Sets the table of a legend of type "TABL" (legtyp). Call after legini.
   n: number of columns (>= 1).
   option: "VERT" the entries fill each column from top to bottom first;
         "HORI" they fill each row from left to right first.
   Warnings: 2 for an unknown keyword or n < 1; 15 without legini. */
void legtbl(int n, const char *option);
/* Sets the title of the legend. Call after legini.
   title: the title text (up to 80 characters), default "Legende"; a
         blank text gives no title line.
   Warnings: 15 without legini. */
void legtit(const char *title);
/* Sets the layout of the legend. Call after tlvini (levels 1..3), before
   legini.
   option: "VERT" the entries one below the other (default); "HORI" all
         in one row; "TABL" a table of the columns of legtbl.
   Warnings: 2 for an unknown keyword; 182 after legini. */
void legtyp(const char *option);

/* Chooses the legend lines that legend shows, in the given order. Call after
   tlvini (levels 1..3).
   nray: the legend line numbers to show (>= 1).
   n: number of line numbers 0..30; -1 all lines again (default).
   Warnings: 2 for a value out of range. */
void legsel(const int *nray, int n);
/* Sets the background colour of the legend's box. Call after tlvini (levels
   1..3).
   colour: the colour number, -1 none (default). */
void legbgd(int colour);
/* Writes each legend text in the colour of its curve. Call after tlvini
   (levels 1..3); in force until the next tlvini or reset("LEGCLR"). */
void legclr(void);
/* Lets the legend line-break character of setmix ("LEG") split a legend text
   into several lines. Call after tlvini (levels 1..3); in force until the
   next tlvini or reset("MIXLEG"). */
void mixleg(void);
/* Writes the titles of the axis system (title) left-justified instead of
   centred. Call after tlvini (levels 1..3). */
void lfttit(void);

/* ---- Colour scale and colour bar ---------------------------------------- */

/* Opens a 2-D axis system, as graf, with a third axis Z of colours: the
   values za..ze are spread over the colour range (colran) and a colour
   bar with the Z axis is drawn beside the system (posbar, widbar; none
   after nobar or nograf). Colour plots (crvmat, curve3, conshd, ...) then
   colour their cells by Z. The bar's length is the Z length of ax3len.
   Call after tlvini and outside an axis system (level 1); the level is 3
   afterwards, until endgrf.
   xa, xe: lower and upper limit of the X axis.
   xor_, xstp: first label and step between labels of the X axis.
   ya, ye, yor, ystp: the same for the Y axis.
   za, ze, zor, zstp: the same for the Z axis (exponents of ten on a
         logarithmic Z axis, scale "LOG").
   Warnings: 9 for a step of 0; 10 for equal limits; 11 for an axis
         shorter than 2; 12 for a first label outside the limits; 50 for
         a step of the wrong sign; 4, 5 for a system outside the page; 3 at
         a wrong level. */
void graf3(double xa, double xe, double xor_, double xstp, double ya, double ye, double yor, double ystp,
           double za, double ze, double zor, double zstp);
/* Draws a single colour bar with its axis anywhere on the page: a linear
   (zaxis) or logarithmic (zaxlg) one. The colours follow the colour range
   (colran), the axis the Z axis settings (labels, ticks, name). Call after
   tlvini (levels 1..3).
   a, e: lower and upper limit of the axis (exponents of ten for zaxlg).
   org, step: first label and step between labels.
   length: length of the bar in plot units (>= 2).
   name: the axis name (an empty text for none).
   flip: 0 the axis below or right of the bar; 1 above or left of it.
   horizontal: 1 the bar lies along x; 0 it stands upright.
   nx, ny: lower left corner of the bar in plot units (y from the top of
         the page, from the bottom after pagorg "BOTT").
   Warnings: 9 for a step of 0; 10 for equal limits; 11 for a length
         below 2; 12 for a first label outside the limits; 50 for a step of
         the wrong sign; 4, 5 for a bar outside the page. */
void zaxis(double a, double e, double org, double step, int length, const char *name, int flip,
           int horizontal, int nx, int ny);
void zaxlg(double a, double e, double org, double step, int length, const char *name, int flip,
           int horizontal, int nx, int ny);
/* Computes the size of the coloured cells of colour plots from the number
   of data points, so that the cells fill the axis system without gaps
   (instead of the fixed size of setres). Call after tlvini (levels 1..3).
   nx, ny: the number of points along X and Y (2..10000 in magnitude). A
         negative value makes crvmat treat that axis as linear over its
         scaling. nx = ny = 0 switches the automatic size off.
   Warnings: 2 for a value out of range. */
void autres(int nx, int ny);
/* Sets the width of colour bars. Call after tlvini (levels 1..3).
   n: the width in plot units 0..10000 (default 85).
   Warnings: 2 for a width out of range. */
void widbar(int n);
/* Sets the space between the axis system and the colour bar of graf3.
   Call after tlvini (levels 1..3).
   n: the space in plot units (default 85). */
void spcbar(int n);
/* Shifts the colour bar of graf3 in x. Call after tlvini (levels 1..3).
   n: the shift in plot units, positive to the right (default 0). */
void vkxbar(int n);
/* Shifts the colour bar of graf3 in y. Call after tlvini (levels 1..3).
   n: the shift in plot units, positive upwards (default 0). */
void vkybar(int n);
/* Sets where the colour bar of graf3 lies along the axis system when it is
   shorter (its length is the Z length of ax3len). Call after tlvini (levels
   1..3).
   option: "STAR" at the start, bottom or left (default); "CENT" centred;
         "END" at the end.
   Warnings: 2 for an unknown keyword. */
void jusbar(const char *option);
/* Draws a frame around the coloured part of colour bars. Call after tlvini
   (levels 1..3).
   n: the thickness of the frame in plot units (default 0, no frame). */
void frmbar(int n);
/* Sets how logarithmic colour bars end. Call after tlvini (levels 1..3).
   option: "NONE" at the limits of the scale (default); "FIRS" the lower
         end on a whole decade; "BOTH" both ends on whole decades.
   Warnings: 2 for an unknown keyword. */
void expzlb(const char *option);
/* The colour that the colour scale of graf3 (or graf3d) gives a value;
   values below or above the scale get the colours below and above the
   colour range. Call inside such a system (level 3).
   z: a value of the Z axis.
   Returns: the colour number; 0 at a wrong level. */
int nzposn(double z);
/* The colours that the colour scale of graf3 (or graf3d) gives an array of
   values, as nzposn. Call inside such a system (level 3).
   z: the values.
   ncol: receives the colour number of each value.
   n: number of values. */
void colray(const double *z, int *ncol, int n);
/* The shifts of the titles and of the colour bar (vkytit, vkxbar,
   vkybar). Call after tlvini (levels 1..3).
   nytit: receives the shift of the titles in plot units.
   nxbar, nybar: receive the x and y shifts of the colour bar. */
void getvk(int *nytit, int *nxbar, int *nybar);
/* The width of colour bars (widbar). Call after tlvini (levels 1..3).
   Returns: the width in plot units. */
int getwid(void);

/* ---- Contours ------------------------------------------------------------ */

/* Draws the contour line of one level of a function z(x, y) given on a
   rectangular grid, in the current axis system, with the current colour
   and line style. Lines are made thick by thkcrv and labelled after
   labels("FLOAT", "CONTUR") or labels("CONLAB", "CONTUR") (conlab, congap,
   conmod). Each call counts as one curve for the legend. Call inside an
   axis system (levels 2..3).
   x: the n grid lines along X in user coordinates.
   n: number of grid lines along X.
   y: the m grid lines along Y.
   m: number of grid lines along Y.
   z: n x m matrix of the function values, element (i, j) at i * m + j;
         cells with a value that is not finite (NaN for missing data) get
         no line.
   zlev: the level of the contour line.
   Warnings: 2 for a count below 1; 27 for a value <= 0 on a logarithmic
         axis. */
void contur(const double *x, int n, const double *y, int m, const double *z, double zlev);
/* Draws the contour line of one level of a function given on a
   curvilinear grid, as contur.
   x, y: n x m matrices of the user coordinates of each grid point,
         element (i, j) at i * m + j.
   z: n x m matrix of the function values.
   n, m: the dimensions of the grid.
   zlev: the level of the contour line.
   Warnings: 2 for a count below 1; 27 for a value <= 0 on a logarithmic
         axis. */
void contur2(const double *x, const double *y, const double *z, int n, int m, double zlev);
/* Draws the contour line of one level of a function given on a grid that
   is spread evenly over the axis scaling (or over the size set by sursze),
   as contur.
   z: n x m matrix of the function values, element (i, j) at i * m + j.
   n, m: the dimensions of the grid (at least 2 each).
   zlev: the level of the contour line.
   Warnings: 2 for a dimension below 2; 53 when memory runs out. */
void conmat(const double *z, int n, int m, double zlev);
/* Draws a given polyline as the contour line of a level, with labels as
   contur. Call inside an axis system (levels 2..3).
   x, y: the points of the line in user coordinates.
   n: number of points.
   zlev: the level, written in number labels.
   Warnings: 2 for n < 1; 27 for a value <= 0 on a logarithmic axis. */
void concrv(const double *x, const double *y, int n, double zlev);
/* Sets the text of contour labels of labels("CONLAB", "CONTUR"). Call after
   tlvini (levels 1..3).
   text: the label text, at most 20 characters (longer texts are cut). */
void conlab(const char *text);
/* Sets the free space beside each contour label. Call after tlvini (levels
   1..3).
   gap: the space on each side of a label, in character heights (>= 0,
         default 0.5).
   Warnings: 2 for a value out of range. */
void congap(double gap);
/* Sets where contour labels go: a label is set on a stretch of the line of (1
   + 2 factor) label lengths whose path is at most ratio times its straight
   length, so that labels sit on fairly straight parts. Call after tlvini
   (levels 1..3).
   factor: the extra length before and after a label, in label lengths
         (>= 0, default 0.5).
   ratio: the largest ratio of path to straight length (> 1, default 1.5).
   Warnings: 2 for a value out of range. */
void conmod(double factor, double ratio);
/* Filled contours: fills the bands between the levels zlev of a function
   on a grid with colours of the colour scale. conshd takes a rectangular
   grid xray[n] by yray[m], conshd2 a curvilinear grid given by the n x m
   matrices xmat and ymat. The colour scale runs from the lowest to the
   highest level (or over the range of zscale); a band gets the colour of
   its lower level, or as set by shdmod "COLO" and conclr. The method and
   the bands outside the levels are set by shdmod "CONT" and "CELL". Each
   band counts as one curve for the legend. Call inside an axis system
   (levels 2..3).
   xray, yray: the grid lines, n values along X and m along Y.
   xmat, ymat: n x m matrices of the coordinates of each grid point.
   n, m: number of grid points along X and along Y.
   zmat: n x m matrix of the function values, element (i, j) at i * m + j.
   zlev: the levels; any order ("POLY" fills them in the given order, so
         give them ascending there).
   nlev: number of levels (>= 1).
   Warnings: 2 for a count out of range or a level that is NaN; 27 for a
         value <= 0 on a logarithmic axis; 53 when memory runs out; 162
         when conclr set fewer colours than the bands need. */
void conshd(const double *xray, int n, const double *yray, int m, const double *zmat, const double *zlev,
            int nlev);
void conshd2(const double *xmat, const double *ymat, const double *zmat, int n, int m, const double *zlev,
             int nlev);
/* Sets the colours of the bands of the next filled contours explicitly:
   entry k is the colour of the band above level k of zlev (in the order in
   which the levels are given). Call after tlvini (levels 1..3).
   nclr: the colour numbers 0..255.
   n: number of colours 0..256; 0 switches them off (default).
   Warnings: 2 for n out of range. */
void conclr(const int *nclr, int n);
/* Sets one shading mode of filled contours, colour plots and shaded
   surfaces. Call after tlvini (levels 1..3).
   option: the value, as listed under key.
   key: which mode to set, with its options:
         "CONT" the method of conshd: "CELL" cell by cell (default), "POLY"
         filled polygons of each level.
         "CELL" which outer bands "CELL" fills: "BOTH" below the lowest and
         above the highest level (default), "UPPE" only above, "LOWE" only
         below, "NONE" neither.
         "COLO" the colour of a band with "CELL": of its "LOWE" level
         (default), of the "MIDD" value between its levels, or of its
         "UPPE" level.
         "SURF" shaded surfaces: "FLAT" one colour per face (default),
         "SMOO" colours interpolated across faces.
         "CURV" cells of colour plots (crvmat, curve3): "RECT" rectangles
         (default), "SYMB" symbols, "PIXE" single pixels on raster
         outputs; lines of curv3d: "2D" plain lines (default), "3D" tubes.
         "SYMB" symbols of curv3d: "2D" flat (default), "3D" solid.
         "CULL" faces of solids and surfaces: "ON" back faces left out
         (default), "OFF" all drawn, "FRON" front faces left out.
         "ZSCA" shaded surfaces: "ON" coloured by their z values
         (default), "OFF" in the current colour.
   Warnings: 2 for an unknown key or option. */
void shdmod(const char *option, const char *key);

/* ---- Triangulation, triangle contours and contour points ----------------- */

/* Delaunay triangulation of scattered points: joins the points into
   triangles, as needed by contri, tripts, confll and other routines for
   data that lie on no grid. Call at any level.
   x, y: the points (only read; they must be finite).
   n: number of points (at least 3 points that are not all on one line).
   i1, i2, i3: receive the corners of each triangle as point numbers
         1..n.
   nmax: number of elements of i1, i2 and i3: at least 2n + 1.
   Returns: the number of triangles (0 on failure).
   Warnings: 2 for n < 1, a point that is not finite or nmax too small;
         53 when memory runs out; 102 when all points lie on one line;
         121 when the triangle store overflows. */
int triang(const double *x, const double *y, int n, int *i1, int *i2, int *i3, int nmax);
/* Draws the contour line of one level of a function given at scattered
   points that are joined into triangles (by triang), in the current axis
   system. Labels, line style and thickness as for contur. Call inside an
   axis system (levels 2..3).
   x, y: the points in user coordinates.
   z: the function value at each point.
   n: number of points.
   i1, i2, i3: the corners of each triangle as point numbers 1..n;
         triangles with another corner number are skipped.
   ntri: number of triangles.
   zlev: the level of the contour line.
   Warnings: 2 for n or ntri below 1, and once for triangles with a corner
         outside 1..n; 53 when memory runs out. */
void contri(const double *x, const double *y, const double *z, int n, const int *i1, const int *i2,
            const int *i3, int ntri, double zlev);
/* Computes the contour lines of one level of a function given at points
   joined into triangles (as contri) without drawing them. All lines are
   stored one after the other; the count of points of each line tells
   where one ends. Call at any level.
   x, y: the points.
   z: the function value at each point.
   n: number of points.
   i1, i2, i3: the corners of each triangle as point numbers 1..n.
   ntri: number of triangles.
   zlev: the level of the contour lines.
   xpts, ypts: receive the points of all lines.
   maxpts: number of elements of xpts and ypts.
   nptray: receives the number of points of each line.
   maxray: number of elements of nptray.
   Returns: the number of lines.
   Warnings: 2 for a count below 1 or a triangle with a corner outside
         1..n; 53 when memory runs out; 116 when the points do not fit into
         maxpts (the rest is left out); 117 when the lines do not fit into
         maxray. */
int tripts(const double *x, const double *y, const double *z, int n, const int *i1, const int *i2,
           const int *i3, int ntri, double zlev, double *xpts, double *ypts, int maxpts, int *nptray,
           int maxray);
/* Computes the contour lines of one level of a function on a rectangular
   grid (as contur) without drawing them. All lines are stored one after
   the other; the count of points of each line tells where one ends. Call
   at any level.
   x: the n grid lines along X.
   n: number of grid lines along X.
   y: the m grid lines along Y.
   m: number of grid lines along Y.
   z: n x m matrix of the function values, element (i, j) at i * m + j.
   zlev: the level of the contour lines.
   xray, yray: receive the points of all lines.
   maxpts: number of elements of xray and yray.
   nray: receives the number of points of each line.
   maxray: number of elements of nray.
   Returns: the number of lines.
   Warnings: 2 for a count below 1; 116 when the points do not fit into
         maxpts (the rest is left out); 117 when the lines do not fit into
         maxray. */
int conpts(const double *x, int n, const double *y, int m, const double *z, double zlev, double *xray,
           double *yray, int maxpts, int *nray, int maxray);

/* ---- Shading between curves, user-coordinate primitives, logos ---------- */

/* Shades the area between two curves of the current axis system: the
   first curve forwards and the second backwards make one polygon, filled
   with the current pattern and outlined as set by noarln. After each call
   the pattern moves on to the next one of the pattern cycle; each call
   counts as one curve for the legend. Call inside an axis system (levels
   2..3).
   x1, y1: the points of the first curve in user coordinates.
   n1: number of points of the first curve.
   x2, y2: the points of the second curve.
   n2: number of points of the second curve.
   Warnings: 2 for a count below 1; 27 for a value <= 0 on a logarithmic
         axis; 53 when memory runs out. */
void shdcrv(const double *x1, const double *y1, int n1, const double *x2, const double *y2, int n2);
/* Draws an arc of an ellipse at user coordinates, the counterparts of
   arcell. Lengths are in user units of the axis (radial units on polar
   systems and Smith charts). Call inside an axis system (levels 2..3); the
   arc is clipped at the axis system.
   xm, ym: the centre.
   a, b: the half axes along X and along Y.
   alpha, beta: start and end angle in degrees, anticlockwise.
   theta: rotation of the ellipse in degrees.
   Warnings: 27 for a value <= 0 on a logarithmic axis. */
void rlarc(double xm, double ym, double a, double b, double alpha, double beta, double theta);
/* A polygon at user coordinates, outlined and filled by the area mode
   (noarln, shdpat), as areaf. Levels 2..3.
   x, y: the corners.
   n: number of corners.
   Warnings: 2 for n < 1; 27 for a value <= 0 on a logarithmic axis. */
void rlarea(const double *x, const double *y, int n);
/* A circle at user coordinates, as circle. Levels 2..3.
   xm, ym: the centre.
   r: the radius in user units along X (radial units on polar systems).
   Warnings: 27 for a value <= 0 on a logarithmic axis. */
void rlcirc(double xm, double ym, double r);
/* Draws a line from the pen position to a point at user coordinates
   (after rlstrt), as connpt. Levels 2..3.
   x, y: the point. */
void rlconn(double x, double y);
/* A whole ellipse at user coordinates, as ellips. Levels 2..3.
   xm, ym: the centre.
   a, b: the half axes in user units along X and along Y. */
void rlell(double xm, double ym, double a, double b);
/* A line between two points at user coordinates. Levels 2..3.
   x1, y1: the start.
   x2, y2: the end. */
void rline(double x1, double y1, double x2, double y2);
/* A text at user coordinates, as messag. Levels 2..3.
   text: the text.
   x, y: the upper left corner of the text (as justified by txtjus);
         (999, 999) continues after the last text. */
void rlmess(const char *text, double x, double y);
/* A number at user coordinates, as number. Levels 2..3.
   value: the number.
   ndig: number of decimals -1..100 (-1 an integer without a point).
   x, y: the upper left corner of the number; (999, 999) continues after
         the last text.
   Warnings: 2 for ndig out of range. */
void rlnumb(double value, int ndig, double x, double y);
/* A filled pie sector at user coordinates, as pie. Levels 2..3.
   xm, ym: the centre.
   r: the radius in user units along X.
   alpha, beta: start and end angle in degrees. */
void rlpie(double xm, double ym, double r, double alpha, double beta);
/* A filled rectangle centred at user coordinates, as point; a point
   outside the axis scaling is reported and not drawn. Levels 2..3.
   x, y: the centre.
   nb, nh: width and height in plot units.
   ncol: colour number of the fill. */
void rlpoin(double x, double y, int nb, int nh, int ncol);
/* A rectangle at user coordinates, outlined and filled by the area mode,
   as rectan. Levels 2..3.
   x, y: the upper left corner.
   w, h: width and height in user units.
   Warnings: 2 when the rectangle is less than a plot unit wide or high. */
void rlrec(double x, double y, double w, double h);
/* A rectangle with rounded corners at user coordinates, as rndrec.
   Call inside an axis system (levels 2..3).
   x, y: the upper left corner.
   w, h: width and height in user units.
   iopt: the rounding 0..9: corners of radius iopt / 18 of the shorter
         side (0 square corners).
   Warnings: 2 for iopt out of range. */
void rlrnd(double x, double y, double w, double h, int iopt);
/* A filled ring sector at user coordinates, as sector. Levels 2..3.
   xm, ym: the centre.
   r1, r2: inner and outer radius in user units along X.
   alpha, beta: start and end angle in degrees.
   ncol: colour number of the fill. */
void rlsec(double xm, double ym, double r1, double r2, double alpha, double beta, int ncol);
/* Moves the pen to a point at user coordinates, as strtpt (then rlconn).
   Call inside an axis system (levels 2..3).
   x, y: the point. */
void rlstrt(double x, double y);
/* A symbol centred at user coordinates, as symbol. Levels 2..3.
   nsym: the symbol number 0..23 (or a user symbol of mysymb).
   x, y: the centre; (999, 999) after the last text.
   Warnings: 27 for a value <= 0 on a logarithmic axis. */
void rlsymb(int nsym, double x, double y);
/* An arrow between two points at user coordinates, as vector. Levels 2..3.
   x1, y1: the start.
   x2, y2: the end, where the head is by default.
   ivec: the arrow style of vector: -1 a simple arrow, or 0..9999.
   Warnings: 2 for ivec out of range. */
void rlvec(double x1, double y1, double x2, double y2, int ivec);
/* A wind barb at user coordinates, as windbr. Levels 2..3.
   speed: the wind speed in knots.
   x, y: the station.
   nw: the staff length in plot units (negative: barbs on the other side).
   angle: the direction in degrees, as in windbr. */
void rlwind(double speed, double x, double y, int nw, double angle);
/* Draws a wind barb of meteorology at a page point: a staff pointing to
   where the wind comes from, with pennants for 50, barbs for 10 and half
   barbs for 5 knots at its end (the speed is rounded to 5 knots), or two
   circles for calm. The barbs are as long as the symbol size (hsymbl).
   Call after tlvini (levels 1..3).
   xvel: the wind speed in knots.
   nx, ny: the station in plot units (y from the top of the page, from the
         bottom after pagorg "BOTT").
   nw: the staff length in plot units (negative: barbs on the other side).
   angle: the direction of the staff in degrees, clockwise from up (0 a
         wind from the north on a map with north up). */
void windbr(double xvel, int nx, int ny, int nw, double angle);
/* Draws a rectangle with rounded corners at a page point, outlined and
   filled by the area mode (noarln, shdpat). Call after tlvini (levels
   1..3).
   nx, ny: the upper left corner in plot units (y from the top of the
         page, from the bottom after pagorg "BOTT").
   nw, nh: width and height in plot units (1..32000).
   iopt: the rounding 0..9: corners of radius iopt / 18 of the shorter side
         (0 square corners, 9 round ends).
   Warnings: 2 for a value out of range; 53 when memory runs out. */
void rndrec(int nx, int ny, int nw, int nh, int iopt);
/* Draws the outline of an ellipse at a page point. Call after tlvini
   (levels 1..3).
   nx, ny: the centre in plot units (y from the top of the page, from the
         bottom after pagorg "BOTT").
   na, nb: the half axes along x and y in plot units. */
void ellips(int nx, int ny, int na, int nb);
/* Moves the pen to a page point given in floating-point plot units, for
   connpt. Call after tlvini (levels 1..3).
   x, y: the point in plot units (y from the top of the page, from the
         bottom after pagorg "BOTT"). */
void strtpt(double x, double y);
/* Draws a line from the pen position to a page point given in
   floating-point plot units. Call after tlvini (levels 1..3).
   x, y: the point in plot units (y from the top of the page, from the
         bottom after pagorg "BOTT"). */
void connpt(double x, double y);
/* Draws the library's logo at a corner of the page, or at the position of
   zukpos, in the colours of zukclr (default green lines on a yellow
   hatched background), of the size of zuksiz (default 300 plot units),
   turned by zukang. Call after tlvini (levels 1..3).
   nc: the page corner: 1 lower left, 2 lower right, 3 upper right, 4
         upper left (not used after zukpos).
   Warnings: 2 for a corner out of 1..4. */
void oskupl(int nc);
/* Sets the colours of the logo of oskupl. Call after tlvini (levels 1..3).
   nc1: the background colour 0..255 (0 no background).
   nc2: the line colour 0..255.
   Warnings: 2 for a colour out of range. */
void zukclr(int nc1, int nc2);
/* Sets the position of the logo of oskupl instead of a page corner. Call
   after tlvini (levels 1..3).
   nx, ny: the upper left corner of the logo in plot units from the
         origin. */
void zukpos(int nx, int ny);
/* Sets the size of the logo of oskupl. Call after tlvini (levels 1..3).
   n: the width and height in plot units 1..10000 (default 300).
   Warnings: 2 for a size out of range. */
void zuksiz(int n);
/* Sets the rotation of the logo of oskupl. Call after tlvini (levels 1..3).
   angle: the rotation in degrees (default 0).
   Warnings: 2 for an angle that is not finite. */
void zukang(double angle);
/* Leaves the inner shapes of the logo of oskupl unfilled. Call after
   tlvini (levels 1..3); in force until the next tlvini or reset("NOFILL"). */
void nofill(void);
/* Puts a picture logo from the library's data folder onto the page, on
   screen, PostScript, PDF and raster outputs. Call after tlvini (levels
   1..3).
   nx, ny: the upper left corner in plot units.
   n: the size: 100, 125, 150, 175, 200 or 300 (the logo's width in pixels;
         on PostScript and PDF pages three times as many plot units).
   copt: "NOTE" the logo alone, "TEXT" the logo with a line of text.
   Warnings: 40 on another output; 152 for another size; 2 for an unknown
         keyword; 36 when the picture cannot be read. */
void orvlogo(int nx, int ny, int n, const char *copt);
/* Sorts numbers in place. Call at any level.
   x: the numbers.
   n: number of values.
   order: "A" ascending, "D" descending (the first letter counts).
   Warnings: 2 for another order. */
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
