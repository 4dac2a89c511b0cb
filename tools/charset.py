"""The library's internal character set and the key layouts of its alphabets.

Shared by the glyph-table generator and the generator of the character-code
test cases, so that both use one definition.
"""

# Internal codes 127..264 of the standard alphabet, in code order.
NATIONAL = (
    "ÄÖÜäöüß"            # 127..133
    "ÅØÆåøæ"             # 134..139
    "Ññ"                 # 140..141
    "ÇçËÏëï"             # 142..147
    "ÁÉÍÓÚáéíóú"         # 148..157
    "ÀÈÌÒÙàèìòù"         # 158..167
    "ÂÊÎÔÛâêîôû"         # 168..177
    "ÃãÕõ"               # 178..181
    "Ýýÿ"                # 182..184
    "¡¿"                 # 185..186
    "Ðð"                 # 187..188
    "Þþ"                 # 189..190
    "ĄŁĽŚŠŞŤŹŽŻ"         # 191..200
    "ąłľśšşťźžż"         # 201..210
    "ŔĂĹĆČĘĚĎŃŇŐŘŮŰŢ"    # 211..225
    "ŕăĺćčęěďńňőřůűţ"    # 226..240
    "ĞİğıĠġĤĥĦħĴĵŬŭĈĉĊċĜĝŜŝ"  # 241..262
    "¤"                  # 263
    "©"                  # 264
)
assert len(NATIONAL) == 138


def internal_char(code):
    """The character of an internal code 32..264."""
    if 32 <= code <= 126:
        return chr(code)
    if 127 <= code <= 264:
        return NATIONAL[code - 127]
    raise ValueError(code)


def internal_code(ch):
    """Internal code of a character, or None when the set lacks it.
    Đ and đ share the codes of Ð and ð."""
    if ch == "Đ":
        ch = "Ð"
    elif ch == "đ":
        ch = "ð"
    o = ord(ch)
    if 32 <= o <= 126:
        return o
    i = NATIONAL.find(ch)
    return None if i < 0 else 127 + i


# Greek alphabet: key -> letter (J and V give no letter).
GREEK_KEYS = {
    "A": "Α", "B": "Β", "C": "Γ", "D": "Δ", "E": "Ε", "F": "Φ", "G": "Χ",
    "H": "Η", "I": "Ι", "K": "Κ", "L": "Λ", "M": "Μ", "N": "Ν", "O": "Ο",
    "P": "Π", "Q": "Θ", "R": "Ρ", "S": "Σ", "T": "Τ", "U": "Ψ", "W": "Ω",
    "X": "Ξ", "Y": "Υ", "Z": "Ζ",
}
GREEK_KEYS.update({k.lower(): v.lower() for k, v in list(GREEK_KEYS.items())})
# Greek codes 127..147: accented letters and the final sigma.
GREEK_EXTRA = "ΆΈΉΊΌΎΏΐΪΫάέήίΰϊϋόύώς"
assert len(GREEK_EXTRA) == 21

# Cyrillic alphabet: letter -> key.
CYRILLIC_KEYS = {
    "А": "A", "Б": "B", "В": "V", "Г": "G", "Д": "D", "Е": "[", "Ж": "H",
    "З": "Z", "И": "I", "Й": "E", "К": "K", "Л": "L", "М": "M", "Н": "N",
    "О": "O", "П": "P", "Р": "R", "С": "S", "Т": "T", "У": "Y", "Ф": "F",
    "Х": "X", "Ц": "]", "Ч": "J", "Ш": "Q", "Щ": "W", "Ъ": "$", "Ы": "%",
    "Ь": "&", "Э": "C", "Ю": "U", "Я": "^", "Ё": "\\",
    "а": "a", "б": "b", "в": "v", "г": "g", "д": "d", "е": "{", "ж": "h",
    "з": "z", "и": "i", "й": "e", "к": "k", "л": "l", "м": "m", "н": "n",
    "о": "o", "п": "p", "р": "r", "с": "s", "т": "t", "у": "y", "ф": "f",
    "х": "x", "ц": "}", "ч": "j", "ш": "q", "щ": "w", "ъ": "<", "ы": "=",
    "ь": ">", "э": "c", "ю": "u", "я": "~", "ё": "|",
}
assert len(CYRILLIC_KEYS) == 66


def russ_record(g):
    """Record number of glyph number g in the Cyrillic set, or None."""
    if 5 <= g <= 7:
        return g - 3
    if 29 <= g <= 31:
        return g - 24
    if 34 <= g <= 63:
        return g - 26
    if 66 <= g <= 95:
        return g - 28
    return None


def letter_record(g):
    """Record number in the Greek, math and script sets (letters A..Z, a..z
    and codes from 127 on), or None."""
    if 34 <= g <= 59:
        return g - 32
    if 66 <= g <= 91:
        return g - 38
    if g >= 96:
        return g - 42
    return None
