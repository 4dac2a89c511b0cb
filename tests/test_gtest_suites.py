"""Tests of gtest_suites.py, the runner of one GoogleTest suite per CTest
test, on a stand-in program that prints what a GoogleTest program prints:
a skipped case never hides a failed one, a suite without cases fails, and
the list names every suite once."""

import os
import stat
import subprocess
import sys
import tempfile
import textwrap
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
RUNNER = [sys.executable, os.path.join(HERE, "gtest_suites.py")]

# The stand-in: its list, and for --gtest_filter=SUITE.* the output and exit
# of the outcome the suite's name asks for.
FAKE = textwrap.dedent("""\
    #!%s
    import os, signal, sys
    arg = sys.argv[1]
    if arg == "--gtest_list_tests":
        print("Running main() from ./googletest/src/gtest_main.cc")
        print("Plain.")
        print("  First")
        print("  Second")
        print("Formats/Param.")
        print("  Case/PDF  # GetParam() = PDF")
        print("Typed/0.  # TypeParam = int")
        print("  Case")
        print("DISABLED_Off.")
        print("  Case")
        sys.exit(0)
    suite = arg[len("--gtest_filter="):-2]
    print("[==========] Running 2 tests from 1 test suite.")
    if suite == "NoCase":
        print("[==========] 0 tests from 0 test suites ran. (0 ms total)")
        sys.exit(0)
    if suite == "Crash":
        sys.stdout.flush()
        os.kill(os.getpid(), signal.SIGSEGV)
    print("[ RUN      ] %%s.A" %% suite)
    if suite in ("Skip", "SkipFail"):
        print("[  SKIPPED ] %%s.A (0 ms)" %% suite)
    else:
        print("[       OK ] %%s.A (0 ms)" %% suite)
    print("[ RUN      ] %%s.B" %% suite)
    failed = suite in ("Fail", "SkipFail")
    print("[  FAILED  ] %%s.B (0 ms)" %% suite if failed else "[       OK ] %%s.B (0 ms)" %% suite)
    print("[==========] 2 tests from 1 test suite ran. (0 ms total)")
    if suite in ("Skip", "SkipFail"):
        print("[  SKIPPED ] 1 test, listed below:")
        print("[  SKIPPED ] %%s.A" %% suite)
    if failed:
        print("[  FAILED  ] 1 test, listed below:")
        print("[  FAILED  ] %%s.B" %% suite)
    sys.exit(1 if failed else 0)
    """ % sys.executable)


class SuiteRunner(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.program = os.path.join(cls.tmp.name, "fake_tests")
        with open(cls.program, "w") as f:
            f.write(FAKE)
        os.chmod(cls.program, os.stat(cls.program).st_mode | stat.S_IXUSR)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def run_suite(self, suite):
        return subprocess.run(RUNNER + ["run", self.program, suite], capture_output=True, text=True,
                              timeout=60)

    def test_exit_code_of_each_outcome(self):
        for suite, code, shown in [
            ("Pass", 0, "[       OK ] Pass.B"),
            ("Fail", 1, "[  FAILED  ] Fail.B"),
            ("Skip", 77, "1 of 2 cases skipped: Skip.A"),
            # A skip in a suite with a failure is a failure.
            ("SkipFail", 1, "[  FAILED  ] SkipFail.B"),
            ("NoCase", 1, "no case of the suite NoCase ran"),
            ("Crash", 1, "ended by signal 11 in suite Crash"),
        ]:
            with self.subTest(suite=suite):
                r = self.run_suite(suite)
                self.assertEqual(r.returncode, code, r.stdout)
                self.assertIn(shown, r.stdout)

    def test_list_has_one_test_per_suite_with_its_properties(self):
        out = os.path.join(self.tmp.name, "suites.cmake")
        r = subprocess.run(RUNNER + ["list", self.program, out, "--workdir", "/w d",
                                     "--env", "A=1", "--env", "B=x]=]"],
                           capture_output=True, text=True, timeout=60)
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(out) as f:
            lines = f.read().splitlines()
        names = [line.split(" ", 1)[0][len("add_test([=["):-len("]=]")]
                 for line in lines if line.startswith("add_test(")]
        self.assertEqual(names, ["Plain", "Formats/Param", "Typed/0"])
        props = [line for line in lines if line.startswith("set_tests_properties(")]
        self.assertEqual(len(props), 3)
        self.assertIn("SKIP_RETURN_CODE 77", props[0])
        self.assertIn("WORKING_DIRECTORY [=[/w d]=]", props[0])
        # A text holding the bracket's end gets a longer bracket.
        self.assertIn("ENVIRONMENT [==[A=1;B=x]=]]==]", props[0])
        self.assertIn("[=[run]=] [=[%s]=] [=[Typed/0]=])" % self.program, lines[-2])


if __name__ == "__main__":
    unittest.main()
