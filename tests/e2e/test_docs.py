"""The README and the pages of docs/ as a reader follows them: every link
reaches a file of the clone, and a heading there where it names one; every
page of docs/ is reached from the README; and every file, folder and script
of the clone that they name in code is there, so that a move or a rename
shows here before a reader finds the page wrong."""

import glob
import os
import re
import unittest

from harness import KEYS, SOURCE_DIR

# The clone's own top-level folders, whose paths the pages name in code.
NAMED_FOLDERS = ("scripts/", "tests/", "docs/", "src/", "bench/", "fuzz/", "tools/", "web/",
                 "packaging/", "harness/", "cmake/", "resources/", ".ci/")


def documents():
    return ["README.md"] + sorted(os.path.relpath(path, SOURCE_DIR) for path in
                                  glob.glob(os.path.join(SOURCE_DIR, "docs", "*.md")))


def read(name):
    with open(os.path.join(SOURCE_DIR, name), encoding="utf-8") as reader:
        return reader.read()


def anchors(text):
    """The anchors a Markdown renderer gives the headings of TEXT."""
    return {re.sub(r"[^\w\- ]", "", heading.strip().lower()).replace(" ", "-")
            for heading in re.findall(r"(?m)^#+ (.+)$", text)}


def links(text):
    return [target for target in re.findall(r"\]\(([^)\s]+)\)", text)
            if not re.match(r"[a-z]+:", target)]


def named_paths(text):
    """The clone's paths that TEXT names in code: the first word of a code
    span, where it starts with one of the clone's folders."""
    for span in re.findall(r"`([^`\n]+)`", text):
        word = span.split()[0].rstrip(".,;:")
        if word.startswith(NAMED_FOLDERS):
            yield word


class TestDocuments(unittest.TestCase):
    def test_every_link_reaches_a_file_and_its_heading(self):
        for document in documents():
            text = read(document)
            for target in links(text):
                with self.subTest(document=document, link=target):
                    path, _, anchor = target.partition("#")
                    linked = os.path.normpath(os.path.join(os.path.dirname(document), path)) \
                        if path else document
                    self.assertTrue(os.path.exists(os.path.join(SOURCE_DIR, linked)),
                                    "%s links to %s, which is not there" % (document, linked))
                    if anchor:
                        self.assertIn(anchor, anchors(read(linked)),
                                      "%s has no heading %r" % (linked, anchor))

    def test_every_page_of_docs_is_reached_from_the_readme(self):
        linked = {os.path.normpath(target.partition("#")[0]) for target in links(read("README.md"))}
        for document in documents()[1:]:
            with self.subTest(document):
                self.assertIn(document, linked)

    def test_every_path_named_in_code_is_in_the_clone(self):
        for document in documents():
            for path in named_paths(read(document)):
                with self.subTest(document=document, path=path):
                    self.assertTrue(glob.glob(os.path.join(SOURCE_DIR, path)),
                                    "%s names %s, which is not in the clone" % (document, path))


class Controls(unittest.TestCase):
    def test_the_readme_lists_the_keys_of_the_key_table(self):
        # The other documents are made from src/app/keys.txt; the README is read as it is.
        section = read("README.md").split("\n## Controls\n", 1)[1].split("\n## ", 1)[0]
        rows = [[cell.strip() for cell in line.strip("|").split("|")]
                for line in section.splitlines() if line.startswith("|")]
        self.assertEqual(rows[2:], [[key["label"], key["effect"]] for key in KEYS])


if __name__ == "__main__":
    unittest.main()
