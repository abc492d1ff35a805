#!/usr/bin/env python3
"""The generated mutations of scripts/mutants.py, found in the source text.

Every named integer constant of core/, gfx/, game/ and screens/ (a constexpr, or an enumerated
value given outright, whose value is one integer literal) one up and one down, and every relational
operator of game/ and screens/ turned to its neighbour: < to <=, <= to <, > to >=, >= to >, == to
!= and != to ==. A small C++ lexer finds them: comments, strings, characters and preprocessor lines
are skipped, and so are template brackets, shifts and arrows. Ids do not hold line numbers, so they
outlast edits elsewhere in the file: a constant is named by its file and name
(game/hero.h:FoodEnergy+1), an operator by its file, the function or declaration around it, its
kind and its place among that function's operators of the same kind (game/hero.cpp:Walk:lt2).

  scripts/mutants_generate.py [TREE]   the counts per folder and kind
  scripts/mutants_generate.py --ids    every id, with its line and replacement
"""

import re
import sys
from collections import Counter, namedtuple
from pathlib import Path

CONSTANT_FOLDERS = ("core", "gfx", "game", "screens")  # integer constants one up and one down
OPERATOR_FOLDERS = ("game", "screens")  # relational operators turned to their neighbours
NEIGHBOUR = {"<": "<=", "<=": "<", ">": ">=", ">=": ">", "==": "!=", "!=": "=="}
OPERATOR_NAME = {"<": "lt", "<=": "le", ">": "gt", ">=": "ge", "==": "eq", "!=": "ne"}
INTEGER_TYPES = {"int", "int8_t", "int16_t", "int32_t", "int64_t", "uint8_t", "uint16_t",
                 "uint32_t", "uint64_t", "size_t", "unsigned", "long", "short", "char", "signed"}
TRANSPARENT_HEADS = ("namespace", "extern")  # blocks that hold declarations, not a scope of their own

Token = namedtuple("Token", "kind text start spaced")  # spaced: white space stands just before it
# One mutation: its id, the file, where the text to replace starts, the text, its replacement and
# what the fault is in words.
Mutation = namedtuple("Mutation", "id path start old new what")

LEXEME = re.compile(r"""
    (?P<space>\s+)
  | (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<raw>\w*R"(?P<delim>[^(\s]*)\(.*?\)(?P=delim)")
  | (?P<string>\w*"(?:\\.|[^"\\\n])*")
  | (?P<char>\w*'(?:\\.|[^'\\\n])+')
  | (?P<number>\.?\d(?:'?[\w.]|[eEpP][+-])*)
  | (?P<name>[A-Za-z_]\w*)
  | (?P<punct><=>|<<=|>>=|->\*|\.\.\.|::|->|<<|>>|<=|>=|==|!=|&&|\|\||\+\+|--|[-+*/%&|^]=|\S)
""", re.S | re.X)
DIRECTIVE = re.compile(r"^[ \t]*#(?:[^\n\\]|\\.)*", re.M | re.S)  # a preprocessor line, joined


def tokens(text):
    """The tokens of C++ source text, comments, strings' insides and preprocessor lines left out
    (a string or a character is one token)."""
    blank = DIRECTIVE.sub(lambda m: re.sub(r"[^\n]", " ", m.group()), text)
    out, spaced = [], True
    for m in LEXEME.finditer(blank):
        kind = m.lastgroup if m.lastgroup != "delim" else "raw"
        if kind in ("space", "comment"):
            spaced = True
            continue
        out.append(Token(kind, m.group(), m.start(), spaced))
        spaced = False
    return out


def integer_value(text):
    """The value of an integer literal, or None for anything else (a float, a character)."""
    m = re.fullmatch(r"(0[xX][0-9a-fA-F']+|0[bB][01']+|\d[\d']*)([uUlLzZ]*)", text)
    if not m:
        return None
    return int(m.group(1).replace("'", ""), 0)


def shifted_literal(text, step):
    """The literal one step away, written the way the original was: hexadecimal keeps its digits
    and wraps within them (0x0000 one down is 0xFFFF), suffixes stay."""
    m = re.fullmatch(r"(0[xX])([0-9a-fA-F']+)([uUlLzZ]*)", text)
    if m:
        digits = m.group(2).replace("'", "")
        value = (int(digits, 16) + step) % (16 ** len(digits))
        upper = digits.upper() == digits
        return m.group(1) + format(value, f"0{len(digits)}{'X' if upper else 'x'}") + m.group(3)
    m = re.fullmatch(r"(\d[\d']*)([uUlLzZ]*)", text)
    value = int(m.group(1).replace("'", ""), 10) + step
    if value < 0 and m.group(2):
        return None  # an unsigned literal has no value below 0
    return str(value) + m.group(2)


def head_name(head):
    """What a declaration or a block's head names: the function before its parameters, the thing
    a value is given to, the type a struct or enum declares."""
    depth = 0
    for i, t in enumerate(head):
        if t.text in ("(", "[") and depth == 0 and i > 0 and head[i - 1].kind == "name":
            if t.text == "(" or any(u.text == "=" for u in head[i:]):
                return head[i - 1].text
        if t.text == "=" and depth == 0:
            names = [u.text for u in head[:i] if u.kind == "name"]
            return names[-1] if names else "top"
        if t.text in ("(", "["):
            depth += 1
        elif t.text in (")", "]"):
            depth -= 1
    names = [u.text for u in head if u.kind == "name" and u.text not in ("struct", "enum", "class")]
    if head and head[0].text == "enum":
        return "enum"
    return names[-1] if names else "top"


def is_template_open(toks, i):
    """A < that opens template arguments: right after a name with no space between (the code is
    clang-formatted, which spaces every binary operator), after template, or after operator."""
    prev = toks[i - 1] if i > 0 else None
    if prev is None:
        return False
    if prev.text in ("template", "operator"):
        return True
    return prev.kind == "name" and not toks[i].spaced


class Scanner:
    """Walks one file's tokens once, keeping the scope each token stands in."""

    def __init__(self, path, text):
        self.path, self.text, self.toks = path, text, tokens(text)
        self.found = []

    def scan(self, constants, operators):
        stack = []  # one entry an open brace: the scope's name, or None for a transparent block
        head = []  # tokens since the last ; { or } at this level
        angle = 0  # template brackets open
        counts = Counter()
        names = Counter()
        toks = self.toks
        for i, t in enumerate(toks):
            top = next((s for s in stack if s is not None), None)
            if t.text == "<" and is_template_open(toks, i):
                angle += 1
            elif t.text in (">", ">>") and angle > 0 and not t.spaced:
                angle = max(0, angle - len(t.text))
            elif t.text in NEIGHBOUR and operators and angle == 0 and self.binary(i):
                scope = top or head_name(head)
                counts[(scope, t.text)] += 1
                mid = f"{self.path}:{scope}:{OPERATOR_NAME[t.text]}{counts[(scope, t.text)]}"
                what = f"{t.text} turned to {NEIGHBOUR[t.text]} in {scope}"
                self.found.append(Mutation(mid, self.path, t.start, t.text, NEIGHBOUR[t.text], what))
            if constants and t.text == "=" and i + 2 < len(toks):
                self.constant(i, head, stack, names)
            if t.text == "{":
                kind = head[0].text if head else ""
                transparent = kind in TRANSPARENT_HEADS and top is None
                stack.append(None if transparent else (top or head_name(head)))
                if kind == "enum" or (head and head[-1].text in ("enum",)):
                    stack[-1] = "enum"
                head = []
            elif t.text == "}":
                if stack:
                    stack.pop()
                head = []
            elif t.text == ";":
                head = []
                angle = 0
            else:
                head.append(t)
        return self.found

    def binary(self, i):
        """A relational operator between two operands: spaced on both sides, not operator==."""
        t, toks = self.toks[i], self.toks
        if i == 0 or toks[i - 1].text == "operator" or i + 1 >= len(toks):
            return False
        return t.spaced and toks[i + 1].spaced

    def constant(self, i, head, stack, names):
        """A named integer constant given outright: constexpr TYPE Name = LITERAL; or an enumerated
        value Name = LITERAL inside an enum's braces."""
        toks = self.toks
        name, value = toks[i - 1], toks[i + 1]
        negative = value.text == "-"
        if negative:
            value = toks[i + 2]
        end = toks[i + 3] if negative else toks[i + 2]
        in_enum = bool(stack) and stack[-1] == "enum"
        if name.kind != "name" or integer_value(value.text) is None:
            return
        if in_enum:
            if end.text not in (",", "}"):
                return
        else:
            words = [t.text for t in head[:-1]]
            if "constexpr" not in words or not INTEGER_TYPES & set(words) or end.text != ";":
                return
            if stack and stack[-1] not in (None, "enum") and "static" not in words:
                pass  # a constant inside a function counts as well
        names[name.text] += 1
        base = f"{self.path}:{name.text}" + (f"#{names[name.text]}" if names[name.text] > 1 else "")
        start = toks[i + 1].start
        old = self.text[start:value.start + len(value.text)]
        for step, sign in ((1, "+1"), (-1, "-1")):
            shifted = shifted_literal(value.text, -step if negative else step)
            if shifted is None:
                continue
            new = ("-" if negative else "") + shifted
            if negative and shifted == "0":
                new = "0"
            what = f"{name.text} {old} made {new}"
            self.found.append(Mutation(base + sign, self.path, start, old, new, what))


def generate(tree):
    """Every generated mutation of the tree, in file order."""
    tree = Path(tree)
    found = []
    for folder in sorted(set(CONSTANT_FOLDERS) | set(OPERATOR_FOLDERS)):
        for path in sorted((tree / folder).glob("*")):
            if path.suffix not in (".cpp", ".h"):
                continue
            rel = path.relative_to(tree).as_posix()
            scanner = Scanner(rel, path.read_text())
            found += scanner.scan(folder in CONSTANT_FOLDERS, folder in OPERATOR_FOLDERS)
    return found


def counts(mutations):
    """Rows of (folder, constants, operators)."""
    table = Counter()
    for m in mutations:
        table[(m.path.split("/")[0], m.old in NEIGHBOUR)] += 1
    folders = sorted({f for f, _ in table})
    return [(f, table[(f, False)], table[(f, True)]) for f in folders]


def main():
    args = [a for a in sys.argv[1:] if a != "--ids"]
    tree = Path(args[0]) if args else Path(__file__).resolve().parent.parent
    mutations = generate(tree)
    if "--ids" in sys.argv:
        for m in mutations:
            line = (tree / m.path).read_text().count("\n", 0, m.start) + 1
            print(f"{m.id}\t{m.path}:{line}\t{m.old} -> {m.new}")
        return 0
    print(f"{'folder':10} {'constants':>9} {'operators':>9}")
    for folder, constants, operators in counts(mutations):
        print(f"{folder:10} {constants:9} {operators:9}")
    print(f"{'all':10} {sum(r[1] for r in counts(mutations)):9} "
          f"{sum(r[2] for r in counts(mutations)):9}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
