"""What the tests of the Debian packages share: commands whose failure is
the test's, and lintian's findings on a package."""

import os
import re
import subprocess
import tempfile


def run(*command, timeout=600, **options):
    """The command's standard output; an AssertionError with all it said if
    it fails. The options are subprocess.run's."""
    result = subprocess.run(command, capture_output=True, text=True, timeout=timeout, **options)
    if result.returncode != 0:
        raise AssertionError("%s failed with status %d:\n%s%s" % (
            " ".join(command), result.returncode, result.stdout, result.stderr))
    return result.stdout


def lintian_findings(package):
    """lintian's errors, warnings and missing hardening on the package, and
    all it said."""
    # lintian leaves a file of its ELF index in its temporary folder.
    with tempfile.TemporaryDirectory(prefix="pelvarin-lintian-") as scratch:
        result = subprocess.run(["lintian", "-I", "--tag-display-limit", "0", package],
                                capture_output=True, text=True, timeout=300,
                                env={**os.environ, "TMPDIR": scratch})
    found = [line for line in result.stdout.splitlines()
             if re.match(r"[EW]: |I: [^:]+: hardening-", line)]
    return found, result.stdout
