"""Runs library routines through the module: the counterpart of the C
program talvek_c_reference, with the same commands on standard input and
the results on standard error in the same form."""

import sys

import talvek


def fmt(value):
    if isinstance(value, tuple):
        return " ".join(fmt(v) for v in value)
    if value is None:
        return ""
    if isinstance(value, float):
        return "%.17g" % value
    return str(value)


def main():
    for line in sys.stdin.read().split("\n"):
        if not line:
            continue
        f = line.split("\t")
        cmd, a = f[0], f[1:]
        ints = lambda: [int(v) for v in a]
        if cmd in ("basdat", "incdat", "nwkday", "trfdat", "unit", "thrini"):
            result = getattr(talvek, cmd)(*ints())
        elif cmd == "fcha":
            result = talvek.fcha(float(a[0]), int(a[1]))
        elif cmd in ("trmlen", "upstr"):
            result = getattr(talvek, cmd)(a[0] if a else "")
        elif cmd == "linfit":
            x = [float(v) for v in a[1].split(",")]
            y = [float(v) for v in a[2].split(",")]
            result = talvek.linfit(x, y, int(a[0]), a[3])
            if result is None:  # no call: the C side passes its zeroed outputs
                result = (0.0, 0.0, 0.0)
        else:
            result = getattr(talvek, cmd)(*a)
        sys.stderr.write("%s:%s\n" % (cmd, fmt(result)))
        sys.stderr.flush()


main()
