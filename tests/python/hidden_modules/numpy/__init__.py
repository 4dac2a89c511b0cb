# A numpy that cannot be imported: put first on PYTHONPATH by the reader-rule
# tests of tests/python/CMakeLists.txt, it shows how the tests report a
# missing Python module.
raise ImportError("numpy is hidden by tests/python/hidden_modules")
