"""Every relative link of the project's documents leads somewhere.

    doc_links_test.py SOURCE_DIR

Reads the Markdown documents at the root and in docs/, python/, bench/,
examples/ and fuzz/, and the user guide, and names the file and the line of
each relative link whose file does not exist, or whose #anchor the target does
not have: a Markdown heading (as GitHub makes its anchor) or an HTML
name= or id=. Links with a scheme (https:, mailto:) are not followed. Before
the project's documents, the checker proves on documents of its own that it
finds what it must.
"""

import html
import re
import sys
import tempfile
import unicodedata
from pathlib import Path
from urllib.parse import unquote

MARKDOWN_FOLDERS = ["", "docs", "python", "bench", "examples", "fuzz"]
HTML_DOCUMENTS = ["docs/guide/user-guide.html"]

FENCE = re.compile(r"^ {0,3}(`{3,}|~{3,})")
ATX_HEADING = re.compile(r"^ {0,3}(#{1,6})(?:[ \t]+(.*?))?(?:[ \t]+#+)?[ \t]*$")
SETEXT_UNDERLINE = re.compile(r"^ {0,3}(=+|-+)[ \t]*$")
CODE_SPAN = re.compile(r"(`+)(.+?)\1")
# [text](target) and ![alt](target); the text may hold one level of brackets.
INLINE_LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\[\]]*\])*\]\(\s*(<[^>]*>|[^\s()]*(?:\([^\s()]*\)[^\s()]*)*)")
REFERENCE_DEFINITION = re.compile(r"^ {0,3}\[[^\]]+\]:\s*(<[^>]*>|\S+)")
HTML_LINK = re.compile(r"""\b(?:href|src)\s*=\s*(?:"([^"]*)"|'([^']*)')""", re.IGNORECASE)
HTML_ANCHOR = re.compile(r"""\b(?:name|id)\s*=\s*(?:"([^"]*)"|'([^']*)')""", re.IGNORECASE)
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")


def heading_text(raw):
    """The text GitHub shows for a heading's Markdown."""
    text = CODE_SPAN.sub(lambda found: found.group(2), raw)
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", text)  # a link shows its text
    text = re.sub(r"<[^>]+>", "", text)  # tags show nothing
    return html.unescape(text)


def github_anchor(text):
    """GitHub's anchor for a heading: lower case, only letters, digits,
    blanks, hyphens and underscores kept, each blank a hyphen."""
    kept = []
    for character in text.lower():
        category = unicodedata.category(character)
        if character in "-_" or category[0] in "LN" or category == "Mn":
            kept.append(character)
        elif character == " ":
            kept.append("-")
    return "".join(kept)


def markdown_lines(text):
    """(line number, line, inside a fenced code block) for each line."""
    fence = None
    for number, line in enumerate(text.split("\n"), start=1):
        opened = FENCE.match(line)
        if fence is None and opened:
            fence = opened.group(1)
            yield number, line, True
        elif fence is not None:
            if opened and opened.group(1)[0] == fence[0] and len(opened.group(1)) >= len(fence):
                fence = None
            yield number, line, True
        else:
            yield number, line, False


def markdown_anchors(text):
    anchors, seen = set(), {}
    previous = None
    for _, line, in_code in markdown_lines(text):
        heading = None
        if not in_code:
            atx = ATX_HEADING.match(line)
            setext = SETEXT_UNDERLINE.match(line)
            if atx:
                heading = atx.group(2) or ""
            elif setext and previous and previous.strip() and not previous.lstrip().startswith(("|", "-", "*", ">")):
                heading = previous.strip()
            for found in HTML_ANCHOR.finditer(line):
                anchors.add(found.group(1) if found.group(1) is not None else found.group(2))
        if heading is not None:
            slug = github_anchor(heading_text(heading))
            count = seen.get(slug, 0)
            seen[slug] = count + 1
            anchors.add(slug if count == 0 else f"{slug}-{count}")
        previous = None if in_code else line
    return anchors


def html_anchors(text):
    return {found.group(1) if found.group(1) is not None else found.group(2)
            for found in HTML_ANCHOR.finditer(text)}


def anchors_of(path, cache):
    if path not in cache:
        text = path.read_text(encoding="utf-8")
        if path.suffix == ".md":
            cache[path] = markdown_anchors(text)
        elif path.suffix in (".html", ".htm"):
            cache[path] = html_anchors(text)
        else:
            cache[path] = None  # a file that has no anchors
    return cache[path]


def links_of(path):
    """(line number, link) of every link in the document at path."""
    text = path.read_text(encoding="utf-8")
    if path.suffix in (".html", ".htm"):
        for number, line in enumerate(text.split("\n"), start=1):
            for found in HTML_LINK.finditer(line):
                yield number, html.unescape(found.group(1) if found.group(1) is not None else found.group(2))
        return
    for number, line, in_code in markdown_lines(text):
        if in_code:
            continue
        line = CODE_SPAN.sub("", line)
        for found in INLINE_LINK.finditer(line):
            yield number, found.group(1).strip("<>")
        definition = REFERENCE_DEFINITION.match(line)
        if definition:
            yield number, definition.group(1).strip("<>")
        for found in HTML_LINK.finditer(line):
            yield number, html.unescape(found.group(1) if found.group(1) is not None else found.group(2))


def problems_in(document, root, cache):
    problems = []
    for number, link in links_of(document):
        if not link or SCHEME.match(link) or link.startswith("//"):
            continue
        target, _, anchor = link.partition("#")
        target = unquote(target.split("?", 1)[0])
        where = f"{document.relative_to(root)}:{number}"
        path = (document.parent / target).resolve() if target else document
        if not path.exists():
            problems.append(f'{where}: "{link}" leads to no file ({target} does not exist)')
            continue
        if not anchor:
            continue
        anchors = anchors_of(path, cache) if path.is_file() else None
        if anchors is None:
            problems.append(f'{where}: "{link}" names an anchor in {target}, which has none')
        elif unquote(anchor) not in anchors:
            problems.append(f'{where}: "{link}": {path.name} has no anchor "{anchor}"')
    return problems


def documents(root):
    found = []
    for folder in MARKDOWN_FOLDERS:
        found += sorted((root / folder).glob("*.md"))
    found += [root / name for name in HTML_DOCUMENTS if (root / name).exists()]
    return found


def check(root):
    cache, problems = {}, []
    for document in documents(root):
        problems += problems_in(document, root, cache)
    return problems


def prove_the_checker():
    """The checker finds each kind of broken link, and takes the good ones."""
    with tempfile.TemporaryDirectory() as folder:
        root = Path(folder)
        (root / "docs" / "guide").mkdir(parents=True)
        (root / "README.md").write_text(
            "# Concordix\n"
            "## `--json` output, *twice*\n"
            "## `--json` output, *twice*\n"
            "Setext heading\n--------------\n"
            "[ok](docs/a.md#the-part-reader) [ok](#--json-output-twice-1) [ok](#setext-heading)\n"
            "[ok](docs/guide/user-guide.html#files) ![ok](docs/a.md) [web](https://example.org/x#y)\n"
            "[missing](docs/b.md)\n"
            "`[in code](nowhere.md)`\n"
            "```\n# not a heading\n[in a block](nowhere.md)\n```\n"
            "[no such anchor](#not-a-heading)\n",
            encoding="utf-8")
        (root / "docs" / "a.md").write_text(
            "# A\n## The part reader\n[back](../README.md#concordix) [gone](../README.md#gone)\n",
            encoding="utf-8")
        (root / "docs" / "guide" / "user-guide.html").write_text(
            '<h2><a name="files">Files</a></h2>\n<p id="end"><a href="#end">end</a>\n'
            '<img src="../b.png"><a href="../a.md#the-part-reader">a</a><a href="../a.md#a-b">b</a>\n', encoding="utf-8")
        found = check(root)
        expected = [
            'README.md:8: "docs/b.md" leads to no file',
            'README.md:14: "#not-a-heading": README.md has no anchor "not-a-heading"',
            'docs/a.md:3: "../README.md#gone": README.md has no anchor "gone"',
            'docs/guide/user-guide.html:3: "../b.png" leads to no file',
            'docs/guide/user-guide.html:3: "../a.md#a-b": a.md has no anchor "a-b"',
        ]
        missed = [text for text in expected if not any(problem.startswith(text) for problem in found)]
        extra = [problem for problem in found if not any(problem.startswith(text) for text in expected)]
        if missed or extra:
            print("The link checker itself is wrong:", file=sys.stderr)
            for text in missed:
                print(f"  did not find: {text}", file=sys.stderr)
            for text in extra:
                print(f"  found wrongly: {text}", file=sys.stderr)
            return False
    return True


def main():
    if len(sys.argv) != 2:
        print("usage: doc_links_test.py SOURCE_DIR", file=sys.stderr)
        return 2
    if not prove_the_checker():
        return 1
    root = Path(sys.argv[1]).resolve()
    problems = check(root)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} broken links in the documents")
        return 1
    print(f"every relative link of {len(documents(root))} documents leads somewhere")
    return 0


if __name__ == "__main__":
    sys.exit(main())
