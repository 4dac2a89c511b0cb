"""Runs the tests of one test module for CTest: exit code 0 when all
passed, 1 when one failed or none ran, and SKIP_CODE when none failed but
some were skipped (a reader missing outside CI), so that CTest reports the
module as skipped rather than passed. With --command the rest of the line
is a check program whose exit code SKIP_CODE means that something it needs
is missing: in CI (support.in_ci) that becomes a failure.

  run_tests.py MODULE
  run_tests.py --command PROGRAM ARG...
"""

import subprocess
import sys
import unittest

import support

SKIP_CODE = 77


def run_module(name):
    suite = unittest.defaultTestLoader.loadTestsFromName(name)
    result = unittest.TextTestRunner(verbosity=2, stream=sys.stdout).run(suite)
    if not result.wasSuccessful() or result.testsRun == 0:
        return 1
    if result.skipped:
        print("%d of %d tests skipped:" % (len(result.skipped), result.testsRun))
        for test, reason in result.skipped:
            print("  %s: %s" % (test.id(), reason))
        return SKIP_CODE
    return 0


def run_command(argv):
    rc = subprocess.run(argv).returncode
    if rc == SKIP_CODE and support.in_ci():
        print("in CI a missing reader fails the check")
        return 1
    return rc


def main():
    args = sys.argv[1:]
    if args[:1] == ["--command"]:
        return run_command(args[1:])
    return run_module(args[0])


if __name__ == "__main__":
    sys.exit(main())
