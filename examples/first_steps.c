/* First steps: the library's messages and a least-squares fit. */
#include <stdio.h>

#include "talvek.h"

int main(void) {
  const double x[] = {0.0, 1.0, 2.0, 3.0};
  const double y[] = {1.1, 2.9, 5.2, 6.8};
  double a, b, r;
  char text[80];

  /* A wrong keyword is reported as a numbered warning and the run goes on. */
  errdev("PRINTER");

  linfit(x, y, 4, &a, &b, &r, "NONE");
  fcha(a, 3, text);
  printf("slope %s", text);
  fcha(b, 3, text);
  printf(", intercept %s", text);
  fcha(r, 4, text);
  printf(", correlation %s\n", text);

  basdat(1, 1, 2000);
  printf("17.12.2026 is day %d after 1.1.2000, weekday %d\n", incdat(17, 12, 2026),
         nwkday(17, 12, 2026));
  return 0;
}
