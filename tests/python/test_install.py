"""The module installed with cmake --install imports from the install
folder and works."""

import glob
import os
import subprocess
import tempfile
import unittest

import support


class InstallTest(unittest.TestCase):
    def test_install_component_python(self):
        with tempfile.TemporaryDirectory() as prefix:
            done = subprocess.run([os.environ["TALVEK_CMAKE"], "--install",
                                   os.environ["TALVEK_BUILD_DIR"], "--prefix", prefix,
                                   "--component", "python"], capture_output=True, text=True)
            self.assertEqual(done.returncode, 0, done.stderr)
            found = glob.glob(os.path.join(prefix, "lib", "python3*", "dist-packages",
                                           "talvek*.so"))
            self.assertEqual(len(found), 1, os.listdir(prefix))
            env = dict(os.environ, PYTHONPATH=os.path.dirname(found[0]))
            run = subprocess.run([support.PYTHON, "-c",
                                  "import talvek; print(talvek.__file__); "
                                  "print(talvek.linfit([0, 1, 2], [1, 3, 5], 3, 'NONE')[:2])"],
                                 capture_output=True, text=True, env=env, cwd=prefix)
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertTrue(run.stdout.startswith(prefix), run.stdout)
            self.assertIn("(2.0, 1.0)", run.stdout)


if __name__ == "__main__":
    unittest.main()
