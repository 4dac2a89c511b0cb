/* First steps: a page with a frame, lines in colours and styles, written as
   the library's own text metafile; messages and a least-squares fit. */
#include <stdio.h>

#include "talvek.h"

int main(void) {
  const double x[] = {0.0, 1.0, 2.0, 3.0};
  const double y[] = {1.1, 2.9, 5.2, 6.8};
  double a, b, r;
  char text[80];
  int i;

  setfil("first_steps.met");
  filmod("DELE");
  tlvini();
  pagera();
  for (i = 0; i < 8; ++i) {
    lintyp(i);
    setclr(30 * i + 20);
    linwid(1 + 2 * i);
    line(300, 300 + 200 * i, 2600, 300 + 200 * i);
  }
  /* A wrong keyword is reported as a numbered warning and the run goes on. */
  color("PINK");
  tlvfin();

  linfit(x, y, 4, &a, &b, &r, "NONE");
  fcha(a, 3, text);
  printf("slope %s", text);
  fcha(b, 3, text);
  printf(", intercept %s", text);
  fcha(r, 4, text);
  printf(", correlation %s\n", text);
  return 0;
}
