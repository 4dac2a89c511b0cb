#!/usr/bin/python3
"""Generates the method table of the Python module from its data table.

Reads the routine prototypes of include/talvek.h and the rows of
src/binding/methods.tsv, works out for every row what each C parameter of
its routine is (input value, output value, array, text buffer, ...), checks
the row's argument and result formats against that, and writes one C++ file
with

  - a call thunk for every routine of the header whose parameter types the
    binding knows (the thunk unpacks an array of slots into a typed call;
    a parameter of a function-pointer type that the header names with a
    typedef is a script callable, passed as the binding's trampoline),
  - the routine table (name, signature code, thunk),
  - one parameter plan per method and the method table that the generic
    wrapper in src/binding/wrapper.cpp runs,
  - one tiny entry function per method and the interpreter's method table.

Any row that does not fit its routine stops the build with a message that
names the row. Run by CMake at build time with the interpreter the module is
built for:

  gen_binding.py --header include/talvek.h --table src/binding/methods.tsv \
                 --out methods_gen.cpp [--include talvek.h]
"""

import argparse
import re
import sys

# C parameter types the binding can pass, and their one-letter codes.
PARAM_CODES = {
    "int": "i",
    "double": "d",
    "const char*": "s",
    "char*": "t",
    "int*": "I",
    "const int*": "J",
    "double*": "D",
    "const double*": "E",
    "FILE*": "F",
    "const void*": "b",
    "const unsigned char*": "b",
    # The user data of a widget callback: a script object that the binding
    # keeps with the callable; the library receives none.
    "void*": "o",
}
RETURN_CODES = {
    "void": "v",
    "int": "i",
    "double": "d",
    "float": "f",
    "const char*": "s",
    "char*": "S",
    # A stream result reaches the script as 6 (a stream) or 0 (none).
    "FILE*": "u",
}
# How a thunk reads a slot for each parameter code.
SLOT_EXPR = {
    "c": "reinterpret_cast<{type}>(a[{k}].fn)",
    "o": "nullptr",
    "i": "a[{k}].i",
    "d": "a[{k}].d",
    "s": "a[{k}].s",
    "t": "a[{k}].t",
    "I": "a[{k}].pi",
    "J": "a[{k}].pi",
    "D": "a[{k}].pd",
    "E": "a[{k}].pd",
    "F": "a[{k}].fp",
    "b": "static_cast<{type}>(a[{k}].p)",
}
RETURN_STORE = {"v": "", "i": "r->i = ", "d": "r->d = ", "f": "r->f = ", "s": "r->s = ", "S": "r->t = ",
                "u": "r->i = "}
RETURN_SUFFIX = {"u": " ? 6 : 0"}
# The return code the wrapper reads from a routine's signature.
SIGNATURE_RETURN = {"u": "i"}

# The size name of arrays that the row's hook sizes (P[hook]) and its index.
HOOK_SIZE = "hook"
HOOK_DIM = -2  # kDimHook of src/binding/binding.h

FAMILIES = ("plain", "value", "textbuf", "arrays", "arrays-back", "bytes", "callback", "own")
UNITS = ("s#", "i", "d", "s", "O")
MAX_PARAMS = 32

TYPE_WORDS = {"const", "int", "double", "float", "char", "void", "unsigned", "signed", "long", "short",
              "FILE", "struct"}


class TableError(Exception):
    pass


# ---- Header ----------------------------------------------------------------

def normalise_type(text):
    text = re.sub(r"\s+", " ", text.strip())
    text = re.sub(r"\s*\*\s*", "*", text)
    return text


def split_param(text, index):
    """'const double *x' -> ('const double*', 'x'); a nameless type gets p<index>."""
    text = text.strip()
    array = False
    m = re.match(r"^(.*?)\[\s*\]$", text)
    if m:
        text, array = m.group(1).strip(), True
    m = re.match(r"^(.*?)([A-Za-z_]\w*)$", text)
    if m and m.group(1).strip() and m.group(2) not in TYPE_WORDS:
        ctype, name = m.group(1), m.group(2)
    else:
        ctype, name = text, "p%d" % (index + 1)
    ctype = normalise_type(ctype)
    if array:
        ctype += "*"
    return ctype, name


TYPEDEF_FUNCTION = re.compile(r"^typedef .*\(\s*\*\s*([A-Za-z_]\w*)\s*\)\s*\(.*\)$")


def parse_header(path):
    """Routine name -> dict(ret, ret_type, params=[(code, type, name)], reason).

    A parameter whose type is a function-pointer typedef of the header gets
    the code 'c' (a script callable in family `callback`); a function
    pointer written out in the parameter list is not passed."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    text = re.sub(r"//[^\n]*", " ", text)
    text = "\n".join(line for line in text.split("\n") if not line.lstrip().startswith("#"))
    text = text.replace('extern "C" {', " ").replace('extern "C"', " ")
    routines, callbacks = {}, set()
    for stmt in text.split(";"):
        stmt = re.sub(r"\s+", " ", stmt.replace("{", " ").replace("}", " ")).strip()
        m = TYPEDEF_FUNCTION.match(stmt)
        if m:
            callbacks.add(m.group(1))
            continue
        if not stmt or stmt.startswith("typedef") or stmt.startswith("struct"):
            continue
        m = re.match(r"^(.*?)\b([A-Za-z_]\w*)\s*\((.*)\)$", stmt)
        if not m:
            continue
        ret_type, name, plist = normalise_type(m.group(1)), m.group(2), m.group(3).strip()
        entry = {"ret_type": ret_type, "params": [], "reason": None}
        if ret_type not in RETURN_CODES:
            entry["reason"] = "return type '%s'" % ret_type
        entry["ret"] = RETURN_CODES.get(ret_type, "?")
        if "(" in plist:
            entry["reason"] = "a function-pointer parameter"
        elif plist and plist != "void":
            for k, p in enumerate(plist.split(",")):
                ctype, pname = split_param(p, k)
                code = "c" if ctype in callbacks else PARAM_CODES.get(ctype)
                if code is None and entry["reason"] is None:
                    entry["reason"] = "parameter type '%s'" % ctype
                entry["params"].append((code, ctype, pname))
        if len(entry["params"]) > MAX_PARAMS:
            entry["reason"] = "more than %d parameters" % MAX_PARAMS
        routines[name] = entry
    return routines


# ---- Table -----------------------------------------------------------------

def split_units(fmt):
    if fmt == "-":
        return []
    units, i = [], 0
    while i < len(fmt):
        for u in UNITS:
            if fmt.startswith(u, i):
                units.append(u)
                i += len(u)
                break
        else:
            raise TableError("unknown format unit '%s' in '%s'" % (fmt[i], fmt))
    return units


def parse_table(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for lineno, line in enumerate(f, 1):
            line = line.rstrip("\n").rstrip("\r")
            if not line.strip() or line.startswith("#"):
                continue
            cols = line.split("\t")
            if len(cols) < 6 or len(cols) > 7:
                raise TableError("%s:%d: expected 6 or 7 TAB-separated columns, found %d"
                                 % (path, lineno, len(cols)))
            cols += [""] * (7 - len(cols))
            rows.append({"line": lineno, "method": cols[0].strip(), "routine": cols[1].strip(),
                         "args": cols[2].strip(), "result": cols[3].strip(),
                         "family": cols[4].strip(), "lock": cols[5].strip(),
                         "notes": cols[6].split()})
    return rows


def parse_notes(notes, params):
    """Returns per-parameter notes {name: {...}} and the row flags."""
    names = [p[2] for p in params]
    per, flags = {}, set()
    for note in notes:
        if note == "skip:none":
            flags.add("skip_none")
            continue
        if note == "wtext":
            # Texts in and out are in the widget encoding of the calling
            # thread (swgopt "CODI"), not UTF-8.
            flags.add("wtext")
            continue
        m = re.match(r"^(\w+)\[([\w,]+)\]$", note)
        if m:
            per.setdefault(m.group(1), {})["dims"] = m.group(2).split(",")
        else:
            m = re.match(r"^(\w+):(\d+|inout|noguard|work|bytes|hook|text|back=\w+|size=\w+|len=\w+)$", note)
            if not m:
                raise TableError("unknown note '%s'" % note)
            what = m.group(2)
            d = per.setdefault(m.group(1), {})
            if what.isdigit():
                d["bufsize"] = int(what)
            elif what.startswith("back="):
                d["back"] = what[5:]
            elif what.startswith("size="):
                d["sizeparam"] = what[5:]
            elif what.startswith("len="):
                d["lenof"] = what[4:]
            else:
                d[what] = True
    if per.get("return", {}).pop("text", False):
        # The routine's own text value is a text in the character code.
        flags.add("text_return")
        if not per["return"]:
            del per["return"]
    for name in per:
        if name not in names:
            raise TableError("note names '%s', which is no parameter of the routine (%s)"
                             % (name, ", ".join(names) or "none"))
    return per, flags


def plan_row(row, routine):
    """The parameter plan of one row; checks the formats against the routine."""
    params = routine["params"]
    per, flags = parse_notes(row["notes"], params)
    args = split_units(row["args"])
    results = split_units(row["result"])
    ai = ri = 0

    def take_arg(expected, pname):
        nonlocal ai
        if ai >= len(args):
            raise TableError("parameter '%s' needs an argument unit, but the argument format "
                             "'%s' has no more" % (pname, row["args"]))
        unit = args[ai]
        if expected is not None and unit not in expected:
            raise TableError("parameter '%s' needs argument unit %s, the format has '%s'"
                             % (pname, " or ".join(expected), unit))
        ai += 1
        return unit

    def take_result(expected, pname):
        nonlocal ri
        if ri >= len(results) or results[ri] != expected:
            raise TableError("output parameter '%s' needs result unit '%s' at position %d of "
                             "'%s'" % (pname, expected, ri + 1, row["result"]))
        ri += 1

    def next_arg():
        return args[ai] if ai < len(args) else None

    plan = []
    for k, (code, ctype, pname) in enumerate(params):
        note = per.get(pname, {})
        p = {"code": code, "name": pname, "role": None, "unit": "", "result": False,
             "dims": [], "guard": not note.get("noguard", False), "back": "own",
             "bufsize": note.get("bufsize", 0)}
        if code == "i" and note.get("lenof"):
            # The size of a text buffer that the wrapper lends; no argument.
            p["role"] = "kBufLen"
        elif code in ("i", "d"):
            p["role"], p["unit"] = "kIn", take_arg([code], pname)
        elif code == "s":
            unit = take_arg(["s", "s#"], pname)
            p["role"], p["unit"] = ("kBytesIn", "s#") if unit == "s#" else ("kIn", "s")
        elif code == "b":
            p["role"], p["unit"] = "kBytesIn", take_arg(["s#"], pname)
        elif code == "F":
            p["role"], p["unit"] = "kStream", take_arg(["i"], pname)
        elif code == "c":
            # A script callable; the routine gets the trampoline of its type.
            p["role"], p["unit"] = "kCallback", take_arg(["O"], pname)
            p["callback"] = ctype
        elif code == "o":
            # A script object kept with the row's callable (swgcb).
            if row["family"] != "callback":
                raise TableError("user data '%s' needs a 'callback' row" % pname)
            p["role"], p["unit"] = "kUserObject", take_arg(["O"], pname)
        elif code == "t" and note.get("bytes"):
            # A byte result: a buffer of the size of its int parameter,
            # returned as bytes of the length the routine's value gives.
            # A routine without a value fills the whole buffer, which its
            # row's hook sizes (P[hook]).
            sized = per.get(pname, {}).get("dims") == [HOOK_SIZE]
            if routine["ret"] != "i" and not (routine["ret"] == "v" and sized):
                raise TableError("byte result '%s' needs a routine that returns its length as int"
                                 % pname)
            p["role"] = "kBytesOut"
            take_result("s#", pname)
            p["result"] = True
        elif code == "t" and note.get("hook"):
            # A buffer that the row's `before` hook supplies; the script's
            # text in its place is parsed and not used.
            if row["family"] != "own":
                raise TableError("buffer '%s' supplied by a hook needs an 'own' row" % pname)
            p["role"], p["unit"] = "kIn", take_arg(["s"], pname)
        elif code == "t":
            if note.get("sizeparam"):
                # A buffer sized by an int parameter; a script text in its
                # place is parsed and not used.
                p["role"] = "kTextBuf"
                p["sizeparam"] = note["sizeparam"]
                if next_arg() == "s":
                    p["unit"] = take_arg(["s"], pname)
            elif p["bufsize"]:
                p["role"] = "kTextBuf"
            elif next_arg() == "s":
                p["role"], p["unit"] = "kTextCopy", take_arg(["s"], pname)
            else:
                raise TableError("char* parameter '%s' needs a buffer size note ('%s:80') or "
                                 "an 's' argument" % (pname, pname))
            take_result("s", pname)
            p["result"] = True
        elif code in ("J", "E"):
            p["role"], p["unit"] = "kArrayIn", take_arg(["O"], pname)
        elif code in ("I", "D"):
            scalar = "i" if code == "I" else "d"
            if note.get("work"):
                p["role"] = "kWork"
            elif note.get("inout"):
                p["role"], p["unit"] = "kInOut", take_arg([scalar], pname)
                take_result(scalar, pname)
                p["result"] = True
            elif next_arg() == "O":
                p["role"], p["unit"] = "kArrayBack", take_arg(["O"], pname)
            else:
                p["role"] = "kOut"
                take_result(scalar, pname)
                p["result"] = True
        else:
            raise TableError("parameter '%s' has a type the binding cannot pass" % pname)
        if note.get("bufsize") and p["role"] != "kTextBuf":
            raise TableError("buffer size note on '%s', which is no char* output" % pname)
        if note.get("bytes") and p["role"] != "kBytesOut":
            raise TableError("byte result note on '%s', which is no char* parameter" % pname)
        # A text (drawn or stored by the library) in the character code of
        # chacod, not UTF-8: texts in and text buffers out.
        p["text"] = bool(note.get("text"))
        if p["text"] and not ((p["role"] == "kIn" and p["unit"] == "s") or
                              p["role"] in ("kTextBuf", "kTextCopy")):
            raise TableError("text note on '%s', which is no text argument or text result" % pname)
        plan.append(p)

    # Sizes of arrays and byte buffers: named in a note, else the next int.
    index = {p["name"]: k for k, p in enumerate(plan)}
    for p in plan:
        p["bufparam"] = -1
        if p.get("sizeparam"):
            q = index.get(p["sizeparam"])
            if q is None or plan[q]["code"] != "i" or plan[q]["role"] != "kIn":
                raise TableError("size '%s' of text buffer '%s' is no int input parameter"
                                 % (p["sizeparam"], p["name"]))
            p["bufparam"] = q
        if p["role"] == "kBufLen":
            q = index.get(per[p["name"]]["lenof"])
            if q is None or plan[q]["role"] != "kTextBuf" or not plan[q]["bufsize"]:
                raise TableError("'%s:len=' names no text buffer of a fixed size" % p["name"])
            p["bufparam"] = q
    for k, p in enumerate(plan):
        if p["role"] not in ("kArrayIn", "kArrayBack", "kBytesIn", "kBytesOut", "kWork"):
            if per.get(p["name"], {}).get("dims"):
                raise TableError("size note on '%s', which is no array" % p["name"])
            continue
        dims = per.get(p["name"], {}).get("dims")
        if dims is None and p["role"] == "kWork":
            raise TableError("work array '%s' needs its sizes ('%s[n,m]')" % (p["name"], p["name"]))
        if dims is None:
            following = [q["name"] for q in plan[k + 1:] if q["code"] == "i" and q["role"] == "kIn"]
            if not following:
                raise TableError("array '%s' has no int parameter after it to size it; add a "
                                 "note '%s[n]'" % (p["name"], p["name"]))
            dims = following[:1]
        if len(dims) > 3:
            raise TableError("array '%s' has more than three sizes" % p["name"])
        if len(dims) == 3 and p["code"] in ("I", "J"):
            raise TableError("array '%s': cubes are converted as doubles only" % p["name"])
        for d in dims:
            if d == HOOK_SIZE and "hook" not in index:
                # A size that the row's `before` hook computes.
                own_array = row["family"] == "own" and p["role"] in ("kArrayIn", "kArrayBack")
                byte_buffer = row["family"] == "bytes" and p["role"] in ("kBytesIn", "kBytesOut")
                if not (own_array or byte_buffer):
                    raise TableError("size '%s' of '%s' needs an array of an 'own' row, or a byte "
                                     "buffer of a 'bytes' row, whose hook sets it" % (d, p["name"]))
                continue
            if d not in index or plan[index[d]]["code"] != "i" or plan[index[d]]["role"] != "kIn":
                raise TableError("size '%s' of array '%s' is no int input parameter"
                                 % (d, p["name"]))
        p["dims"] = [HOOK_DIM if d == HOOK_SIZE and d not in index else index[d] for d in dims]
        back = per.get(p["name"], {}).get("back")
        if back is not None:
            if p["role"] != "kArrayBack":
                raise TableError("write-back note on '%s', which is not written back" % p["name"])
            if back == "return":
                if routine["ret"] != "i":
                    raise TableError("'%s:back=return' needs a routine that returns int"
                                     % p["name"])
                p["back"] = "return"
            elif back in index and plan[index[back]]["code"] == "I" and \
                    plan[index[back]]["role"] in ("kOut", "kInOut"):
                p["back"] = index[back]
            else:
                raise TableError("write-back count '%s' of '%s' is no int output parameter"
                                 % (back, p["name"]))

    if ai != len(args):
        raise TableError("argument format '%s' has %d units, the routine takes %d"
                         % (row["args"], len(args), ai))
    ret_in_result = False
    if ri < len(results):
        want = {"i": "i", "d": "d", "f": "f", "s": "s", "S": "s", "u": "i"}.get(routine["ret"])
        if ri + 1 != len(results) or results[ri] != want:
            raise TableError("result format '%s' does not end with the routine's value (%s)"
                             % (row["result"], routine["ret_type"]))
        ret_in_result = True
    if "text_return" in flags and not (ret_in_result and results[-1] == "s"):
        raise TableError("'return:text' needs a routine whose text value ends the result")
    if "text_return" in flags and "wtext" in flags:
        raise TableError("a row is either in the widget encoding (wtext) or has texts (P:text)")
    if "wtext" in flags and any(p["text"] for p in plan):
        raise TableError("a row is either in the widget encoding (wtext) or has texts (P:text)")
    return plan, flags, ret_in_result


def arrays_of(roles):
    return roles & {"kArrayIn", "kArrayBack"}


def check_family(row, plan, ret_in_result, ret=None):
    roles = {p["role"] for p in plan}
    fam = row["family"]
    has_result = ret_in_result or any(p["result"] for p in plan)
    if fam not in FAMILIES:
        raise TableError("unknown family '%s'" % fam)
    callables = [p for p in plan if p["role"] == "kCallback"]
    if fam == "callback" and (len(callables) != 1 or has_result or arrays_of(roles)):
        raise TableError("family 'callback' takes one callable, no arrays, and returns None")
    if callables and fam != "callback":
        raise TableError("a callable parameter needs family 'callback'")
    if "kStream" in roles and fam != "own":
        raise TableError("a FILE* parameter needs family 'own' and a hook")
    arrays = arrays_of(roles)
    if fam == "plain" and (has_result or arrays or "kBytesIn" in roles):
        raise TableError("family 'plain' takes numbers and texts and returns None")
    if fam == "value" and (not has_result or arrays):
        raise TableError("family 'value' returns a result and takes no arrays")
    # A routine may also give back a new text of its own (freed by the
    # wrapper): dwgtxt, itmstr.
    if fam == "textbuf" and not roles & {"kTextBuf", "kTextCopy"} and not (ret_in_result and ret == "S"):
        raise TableError("family 'textbuf' lends a text buffer or returns a new text")
    if fam == "arrays" and (not arrays or "kArrayBack" in roles):
        raise TableError("family 'arrays' takes arrays and writes none back")
    if fam == "arrays-back" and "kArrayBack" not in roles:
        raise TableError("family 'arrays-back' writes an array back")
    if fam == "bytes" and not roles & {"kBytesIn", "kBytesOut"}:
        raise TableError("family 'bytes' takes or returns a byte buffer")
    if "kBytesOut" in roles and fam != "bytes":
        raise TableError("a byte result needs family 'bytes'")
    if row["lock"] not in ("release", "keep"):
        raise TableError("lock must be 'release' or 'keep', not '%s'" % row["lock"])


# ---- Output ----------------------------------------------------------------

def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def has_hooks(row, plans):
    """Rows of family `own`, and rows whose byte buffer a hook sizes."""
    return row["family"] == "own" or any(HOOK_DIM in p["dims"] for p in plans[row["method"]][0])


def emit(routines, rows, plans, include):
    out = []
    w = out.append
    w("// Generated by tools/gen_binding.py from src/binding/methods.tsv and include/talvek.h.")
    w("// Do not edit: change the table (or the header) and rebuild.")
    w("#include <Python.h>")
    w("")
    w("#include <cstdio>")
    w("")
    w('#include "binding/binding.h"')
    w('#include "%s"' % include)
    w("")
    w("namespace talvek::binding {")
    w("")
    supported = sorted(n for n, r in routines.items() if r["reason"] is None)
    skipped = sorted(n for n, r in routines.items() if r["reason"] is not None)
    if skipped:
        w("// Routines without a thunk (types the binding cannot pass yet):")
        for n in skipped:
            w("//   %s: %s" % (n, routines[n]["reason"]))
        w("")
    w("namespace {")
    w("")
    for n in supported:
        r = routines[n]
        args = ", ".join(SLOT_EXPR[code].format(k=k, type=ctype)
                         for k, (code, ctype, _) in enumerate(r["params"]))
        unused = []
        if not r["params"]:
            unused.append("(void)a;")
        if r["ret"] == "v":
            unused.append("(void)r;")
        w("void t_%s(Slot* a, Slot* r) {%s %s%s(%s)%s; }"
          % (n, (" " + " ".join(unused)) if unused else "", RETURN_STORE[r["ret"]], n, args,
             RETURN_SUFFIX.get(r["ret"], "")))
    w("")
    w("}  // namespace")
    w("")
    w("const RoutineDesc kRoutines[] = {")
    routine_index = {}
    for i, n in enumerate(supported):
        r = routines[n]
        routine_index[n] = i
        code = SIGNATURE_RETURN.get(r["ret"], r["ret"])
        w("    {%s, %s, t_%s}," % (c_string(n), c_string(code + "".join(p[0] for p in r["params"])), n))
    if not supported:
        w("    {nullptr, nullptr, nullptr},")
    w("};")
    w("const int kRoutineCount = %d;" % len(supported))
    w("")
    own = [row for row in rows if has_hooks(row, plans)]
    for row in own:
        w("extern const Hooks hook_%s;" % row["method"])
    if own:
        w("")
    kinds = sorted({p["callback"] for plan, _, _ in plans.values() for p in plan if p.get("callback")})
    for kind in kinds:
        w("extern const CallbackDesc callback_%s;" % kind)
    if kinds:
        w("")
    w("namespace {")
    w("")
    for row in rows:
        plan = plans[row["method"]][0]
        if not plan:
            continue
        w("const ParamDesc p_%s[] = {" % row["method"])
        for p in plan:
            dims = p["dims"] + [-1] * (3 - len(p["dims"]))
            back = {"own": -1, "return": -2}.get(p["back"], p["back"])
            kind = ("&callback_" + p["callback"]) if p.get("callback") else "nullptr"
            w("    {%s, '%s', %s, %d, {%d, %d, %d}, %d, %s, %s, %d, %d, %s, %s, %s},"
              % (p["role"], p["code"], c_string(p["unit"]), len(p["dims"]), dims[0], dims[1],
                 dims[2], back, "true" if p["guard"] else "false",
                 "true" if p["result"] else "false", p["bufsize"], p["bufparam"], kind,
                 "true" if p["text"] else "false", c_string(p["name"])))
        w("};")
    w("")
    w("}  // namespace")
    w("")
    w("const MethodDesc kMethods[] = {")
    for row in rows:
        plan, flags, ret_in_result = plans[row["method"]]
        fam = "kFam" + "".join(part.capitalize() for part in row["family"].split("-"))
        w("    {%s, %s, %s, %s, %s, %s, %s, %s, &kRoutines[%d], %s, %d, %s, %s, %s},"
          % (c_string(row["method"]), c_string(row["args"] if row["args"] != "-" else ""),
             c_string(row["result"] if row["result"] != "-" else ""), c_string(row["family"]), fam,
             "true" if row["lock"] == "release" else "false",
             "true" if "skip_none" in flags else "false",
             "true" if ret_in_result else "false", routine_index[row["routine"]],
             ("p_" + row["method"]) if plan else "nullptr", len(plan),
             ("&hook_" + row["method"]) if has_hooks(row, plans) else "nullptr",
             "true" if "wtext" in flags else "false",
             "true" if "text_return" in flags else "false"))
    if not rows:
        w("    {},")
    w("};")
    w("const int kMethodCount = %d;" % len(rows))
    w("")
    w("namespace {")
    w("")
    for i, row in enumerate(rows):
        w("PyObject* m_%s(PyObject*, PyObject* args) { return call_method(kMethods[%d], args); }"
          % (row["method"], i))
    w("")
    w("}  // namespace")
    w("")
    w("const PyMethodDef kMethodDefs[] = {")
    for row in rows:
        w("    {%s, m_%s, METH_VARARGS, nullptr}," % (c_string(row["method"]), row["method"]))
    w("    {nullptr, nullptr, 0, nullptr},")
    w("};")
    w("")
    w("}  // namespace talvek::binding")
    return "\n".join(out) + "\n"


def generate(header, table, include="talvek.h"):
    routines = parse_header(header)
    rows = parse_table(table)
    errors, plans, seen = [], {}, set()
    for row in rows:
        where = "%s:%d (%s)" % (table, row["line"], row["method"] or "?")
        try:
            if not re.match(r"^[a-z_][a-z0-9_]*$", row["method"]):
                raise TableError("method name '%s' is not a lowercase identifier" % row["method"])
            if row["method"] in seen:
                raise TableError("method '%s' occurs twice" % row["method"])
            seen.add(row["method"])
            routine = routines.get(row["routine"])
            if routine is None:
                raise TableError("routine '%s' is not declared in %s" % (row["routine"], header))
            if routine["reason"]:
                raise TableError("routine '%s' has %s, which the binding cannot pass"
                                 % (row["routine"], routine["reason"]))
            plan, flags, ret_in_result = plan_row(row, routine)
            check_family(row, plan, ret_in_result, routine["ret"])
            plans[row["method"]] = (plan, flags, ret_in_result)
        except TableError as e:
            errors.append("%s: %s" % (where, e))
    if errors:
        raise TableError("\n".join(errors))
    rows = sorted(rows, key=lambda r: r["method"])
    return emit(routines, rows, plans, include)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--header", required=True)
    ap.add_argument("--table", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--include", default="talvek.h",
                    help="header that the generated file includes (default talvek.h)")
    opts = ap.parse_args()
    try:
        text = generate(opts.header, opts.table, opts.include)
    except TableError as e:
        sys.stderr.write("gen_binding: %s\n" % e)
        return 1
    try:
        with open(opts.out, encoding="utf-8") as f:
            if f.read() == text:
                return 0
    except OSError:
        pass
    with open(opts.out, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
