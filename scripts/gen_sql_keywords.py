#!/usr/bin/env python3
"""Writes the SQL formatter's keyword table (one C++ entry per keyword and dialect set)
from the keyword lists, and checks the lists before it writes:
the group and entry counts of each type, the counts per dialect and type, and the
full Firebird selection.

    scripts/gen_sql_keywords.py source.md [output.inc]

source.md is the Markdown document that holds the keyword lists; without an output it
writes sqlformatter/RoRuvazo.SQL.Formatter.KeywordTable.inc in the repository.
"""

import re
import sys
from pathlib import Path

DIALECTS = ["Firebird", "Informix", "Interbase", "MariaDB", "MySQL", "Oracle",
            "PostgreSQL", "SQLite", "Standard", "Sybase", "Transact"]
TYPES = {"Operator": "ktOperatorKeyword", "Function": "ktFunctionKeyword",
         "Data type": "ktDataTypeKeyword", "Other": "ktOtherKeyword"}
COLUMN_OF_TYPE = {"ktOperatorKeyword": 0, "ktFunctionKeyword": 1,
                  "ktDataTypeKeyword": 2, "ktOtherKeyword": 3}

REPO = Path(__file__).resolve().parent.parent
DEFAULT_OUTPUT = REPO / "sqlformatter" / "RoRuvazo.SQL.Formatter.KeywordTable.inc"

HEADING = re.compile(r"^(Operator|Function|Data type|Other) keywords \((\d+) groups, (\d+) entries\):$")
GROUP = re.compile(r"^- (.+?) \((\d+)\): (.+)\.$")
FIREBIRD_LIST = re.compile(r"^(Operator|Function|Data type|Other) keywords \((\d+)\): (.+)\.$")
COUNT_ROW = re.compile(r"^\| `db(\w+)` \| (\d+) \| (\d+) \| (\d+) \| (\d+) \| (\d+) \|$")
KEYWORD = re.compile(r"^(?:[A-Z0-9_]{1,32}|END-EXEC|RDB\$DB_KEY)$")


class ListError(Exception):
    pass


def section(text, title):
    """The lines under the first-level heading that ends with the title."""
    start = re.search(r"^# .*: " + re.escape(title) + "$", text, re.M).start()
    end = text.find("\n# ", start + 1)
    return text[start:end if end >= 0 else len(text)].splitlines()


def parse_dialects(phrase):
    if phrase == "all dialects":
        return list(DIALECTS)
    if phrase.startswith("all but "):
        left_out = phrase[len("all but "):].split(", ")
        unknown = [d for d in left_out if d not in DIALECTS]
        if unknown:
            raise ListError(f"unknown dialects {unknown} in '{phrase}'")
        return [d for d in DIALECTS if d not in left_out]
    named = phrase.split(", ")
    unknown = [d for d in named if d not in DIALECTS]
    if unknown:
        raise ListError(f"unknown dialects {unknown} in '{phrase}'")
    return [d for d in DIALECTS if d in named]


def parse_groups(lines):
    """Returns [(type, [dialects], [keywords])] in the order of the lists."""
    groups = []
    kind = None
    expected = {}
    for line in lines:
        heading = HEADING.match(line)
        if heading:
            kind = TYPES[heading.group(1)]
            expected[kind] = (int(heading.group(2)), int(heading.group(3)))
            continue
        group = GROUP.match(line)
        if not group or kind is None:
            continue
        words = group.group(3).split(", ")
        if len(words) != int(group.group(2)):
            raise ListError(f"group '{line[:60]}' says {group.group(2)} but lists {len(words)}")
        for word in words:
            if not KEYWORD.match(word):
                raise ListError(f"'{word}' is not a keyword")
        if words != sorted(words):
            raise ListError(f"group '{line[:60]}' is not sorted")
        groups.append((kind, parse_dialects(group.group(1)), words))
    for kind, (group_count, entry_count) in expected.items():
        mine = [g for g in groups if g[0] == kind]
        if len(mine) != group_count or sum(len(g[2]) for g in mine) != entry_count:
            raise ListError(f"{kind}: {len(mine)} groups, {sum(len(g[2]) for g in mine)} entries; "
                            f"the heading says {group_count} and {entry_count}")
    return groups


def check_groups(groups, dialect_counts, firebird_lists):
    entries = [(word, kind, dialects) for kind, dialects, words in groups for word in words]
    distinct = {word for word, _, _ in entries}
    if len(groups) != 298 or len(entries) != 1680 or len(distinct) != 1677:
        raise ListError(f"{len(groups)} groups, {len(entries)} entries, {len(distinct)} keywords")
    for dialect in DIALECTS:
        selection = [(word, kind) for word, kind, dialects in entries if dialect in dialects]
        words = [word for word, _ in selection]
        if len(words) != len(set(words)):
            raise ListError(f"{dialect} receives a keyword twice")
        counts = [0, 0, 0, 0]
        for _, kind in selection:
            counts[COLUMN_OF_TYPE[kind]] += 1
        counts.append(len(selection))
        if counts != dialect_counts[dialect]:
            raise ListError(f"{dialect}: {counts}, the count table says {dialect_counts[dialect]}")
    for kind, listed in firebird_lists.items():
        selected = sorted(word for word, k, dialects in entries if k == kind and "Firebird" in dialects)
        if selected != sorted(listed):
            raise ListError(f"Firebird {kind} differ: {sorted(set(selected) ^ set(listed))}")
    return entries


def parse_dialect_counts(lines):
    counts = {}
    for line in lines:
        row = COUNT_ROW.match(line)
        if row:
            counts[row.group(1)] = [int(n) for n in row.groups()[1:]]
    if sorted(counts) != sorted(DIALECTS):
        raise ListError(f"count table names {sorted(counts)}")
    return counts


def parse_firebird_lists(lines):
    lists = {}
    for line in lines:
        found = FIREBIRD_LIST.match(line)
        if found:
            words = found.group(3).split(", ")
            if len(words) != int(found.group(2)):
                raise ListError(f"Firebird {found.group(1)} says {found.group(2)}, lists {len(words)}")
            lists[TYPES[found.group(1)]] = words
    if len(lists) != 4:
        raise ListError("the Firebird lists are incomplete")
    return lists


def dialect_mask(dialects):
    if len(dialects) == len(DIALECTS):
        return "All"
    left_out = [d for d in DIALECTS if d not in dialects]
    if len(left_out) < len(dialects):
        return "All & ~(" + " | ".join(left_out) + ")"
    return " | ".join(dialects)


def render(groups):
    out = [
        "// Generated by scripts/gen_sql_keywords.py from the keyword lists; do not edit by hand,",
        "// run the script again.",
        "// Included by RoRuvazo.SQL.Formatter.Keywords.cpp: one entry per keyword and dialect set.",
        "",
        "namespace {",
        "",
    ]
    for dialect in DIALECTS:
        out.append(f"constexpr quint16 {dialect} = 1u << db{dialect};")
    out.append("constexpr quint16 All = (1u << (dbTransact + 1)) - 1;")
    out.append("")
    out.append("constexpr TKeywordTableEntry KeywordTableEntries[] = {")
    for kind, dialects, words in groups:
        mask = dialect_mask(dialects)
        for word in words:
            out.append(f'  {{"{word}", {kind}, {mask}}},')
    out.append("};")
    out.append("")
    out.append("} // namespace")
    out.append("")
    return "\n".join(out)


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: gen_sql_keywords.py source.md [output.inc]")
    source = Path(sys.argv[1])
    output = Path(sys.argv[2]) if len(sys.argv) > 2 else DEFAULT_OUTPUT
    text = source.read_text(encoding="utf-8")
    try:
        groups = parse_groups(section(text, "Keyword lists by type and dialect"))
        table = section(text, "Keyword table per SQL dialect")
        entries = check_groups(groups, parse_dialect_counts(table), parse_firebird_lists(table))
    except ListError as error:
        sys.exit(f"gen_sql_keywords: {error}")
    output.write_text(render(groups), encoding="utf-8")
    print(f"{output}: {len(entries)} entries in {len(groups)} groups")


if __name__ == "__main__":
    main()
