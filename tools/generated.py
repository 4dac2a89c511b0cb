"""Writing or checking a generated file of the source tree, shared by the
generators of committed files (tools/make_*.py)."""

import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def write_or_check(rel, data, check):
    """Writes data (bytes, or text written as ASCII with newlines) to the
    file rel of the source tree; with check, writes nothing and tells
    whether the committed file is the same. Returns True when it is (or was
    written)."""
    path = os.path.join(ROOT, rel)
    raw = data if isinstance(data, bytes) else data.encode("ascii")
    if check:
        try:
            with open(path, "rb") as f:
                old = f.read()
        except OSError:
            old = None
        if old != raw:
            print("%s differs from what the generator makes" % rel)
            return False
        return True
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(raw)
    return True
