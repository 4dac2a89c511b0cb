"""The module's own functions, which are not rows of methods.tsv: the quick
plots, setvar, ldimg and the helpers for tests. tools/gen_binding.py takes
their signatures and docstrings from here into the module's docstrings and
into talvek.pyi; the types are the aliases of that stub. A docstring line
{levels:<routine>} becomes the levels of that library routine."""


def plot(x: _Floats, y: _Floats, /) -> None:
    """Quick plot: a curve through the points (x, y), with an axis system
    scaled to the data (or to the variables of setvar) and the titles.

    x, y: sequences of floats of the same length (not empty)
    The first quick plot opens the page (a screen window unless metafl chose
    an output), later ones clear it (unless ERASE is set to a value other
    than 1) and draw anew; the page stays open until tlvfin.
    Raises ValueError "mismatch of array sizes" for lengths that differ.
    Returns None.
    Levels: 0-3 (any)."""


def scattr(x: _Floats, y: _Floats, /) -> None:
    """Quick plot: the points (x, y) as symbols, with an axis system scaled
    to the data (or to the variables of setvar) and the titles.

    x, y: sequences of floats of the same length (not empty)
    The page is opened, cleared and left open as by plot.
    Raises ValueError "mismatch of array sizes" for lengths that differ.
    Returns None.
    Levels: 0-3 (any)."""


def plot3(x: _Floats, y: _Floats, z: _Floats, /) -> None:
    """Quick plot: the points (x, y) coloured by z, in an axis system with a
    colour bar (graf3) scaled to the data (or to the variables of setvar).

    x, y, z: sequences of floats of the same length (not empty)
    The page is opened, cleared and left open as by plot.
    Raises ValueError "mismatch of array sizes" for lengths that differ.
    Returns None.
    Levels: 0-3 (any)."""


def surf3(z: _FloatMatrix, x: _Floats, y: _Floats, /) -> None:
    """Quick plot: the matrix z as coloured cells at the grid points (x, y),
    in an axis system with a colour bar (graf3).

    z: matrix of len(x) by len(y) floats (nested, or flat row after row)
    x, y: sequences of at least two floats
    The page is opened, cleared and left open as by plot.
    Returns None.
    Levels: 0-3 (any)."""


def surface(z: _FloatMatrix, x: _Floats, y: _Floats, /) -> None:
    """Quick plot: the surface of the matrix z over the grid (x, y) as a
    mesh with hidden lines, in a 3-D axis system (graf3d).

    z: matrix of len(x) by len(y) floats (nested, or flat row after row)
    x, y: sequences of at least two floats
    The page is opened, cleared and left open as by plot.
    Returns None.
    Levels: 0-3 (any)."""


def surshade(z: _FloatMatrix, x: _Floats, y: _Floats, /) -> None:
    """Quick plot: the surface of the matrix z over the grid (x, y), shaded,
    in a 3-D axis system (graf3d).

    z: matrix of len(x) by len(y) floats (nested, or flat row after row)
    x, y: sequences of at least two floats
    The page is opened, cleared and left open as by plot.
    Returns None.
    Levels: 0-3 (any)."""


def contour(z: _FloatMatrix, x: _Floats, y: _Floats, levels: _Floats = ..., /) -> None:
    """Quick plot: contour lines of the matrix z over the grid (x, y), with
    labels, in a 2-D axis system.

    z: matrix of len(x) by len(y) floats (nested, or flat row after row)
    x, y: sequences of floats (not empty)
    levels: sequence of floats, the levels; left out: 10 levels from the
      smallest to the largest value of z
    The page is opened, cleared and left open as by plot.
    Returns None.
    Levels: 0-3 (any)."""


def conshade(z: _FloatMatrix, x: _Floats, y: _Floats, levels: _Floats = ..., /) -> None:
    """Quick plot: filled contours of the matrix z over the grid (x, y), in
    a 2-D axis system.

    z: matrix of len(x) by len(y) floats (nested, or flat row after row)
    x, y: sequences of floats (not empty)
    levels: sequence of floats, the levels; left out: 10 levels from the
      smallest to the largest value of z
    The page is opened, cleared and left open as by plot.
    Returns None.
    Levels: 0-3 (any)."""


def setvar(name: str, value: int | float | str, /) -> None:
    """Sets a quick-plot variable: axis names X, Y, Z, titles T1..T4, ranges
    XMIN, XMAX, XOR, XSTEP (and of Y and Z), XAUTO, label, tick and scaling
    settings, the 3-D lengths and view X3LEN .. Z3VIEW, ERASE and others
    (57 in all). A set variable applies at once when a plot is open, again
    after every tlvini and at every quick plot; it cannot be unset.

    name: str, the variable's name in any case
    value: int, float or str, by the variable (an int is taken for a float)
    Raises ValueError "undefined variable" for an unknown name, TypeError for
    a value of the wrong kind.
    Returns None.
    Levels: 0-3 (any)."""


def ldimg(file: str, option: int, /) -> bytes | list[int] | None:
    """Pixels of a BMP, GIF, PNG or TIFF file: option -1 the R, G, B bytes of
    all rows; 0 three planes (five for five-sample TIFF), 1..3 one component
    (1..5 for five-sample TIFF).

    file: str, the file name
    option: int
    Returns bytes for option -1 (the 16-bit values as they lie in memory),
    else a list of the values as ints; None when the file gives no values.
    Levels: {levels:ldimg}."""


def _methods() -> tuple[tuple[str, str, str, str, str, str], ...]:
    """The compiled method table, for tests and tools: one tuple (method,
    routine, argument format, result format, family, "release" or "keep")
    per method that calls a library routine.

    Returns a tuple of tuples of six str.
    Levels: 0-3 (any)."""


def _qp_var(name: str, /) -> int | float | str | None:
    """The stored value of a quick-plot variable (see setvar), for tests.

    name: str, the variable's name in any case
    Returns its value, None while it is unset.
    Levels: 0-3 (any)."""


def _fire_callback(kind: str, release: int, count: int, /, *values: float) -> tuple[float, float] | list[float] | None:
    """Fires a callback count times through the library's own callers on the
    calling thread's context, with the interpreter lock released or kept,
    for tests.

    kind: str, "projection" (values x, y), "pie" (values segment, value,
      percentage and the seven attributes) or "window" (values window, x, y,
      width, height)
    release: int, whether the interpreter lock is released (0 or 1)
    count: int, how many times
    Returns (x, y) for "projection", the seven attributes for "pie", None
    for "window".
    Levels: 0-3 (any)."""
