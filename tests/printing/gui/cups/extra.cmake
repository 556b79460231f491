# The queue test needs a print server of its own, which only the superuser can
# run with the PDF queue: where it cannot run, every case skips and the program
# ends with 77, which ctest reports as skipped (and scripts/test names).
set_tests_properties(test_printing_gui_cups PROPERTIES SKIP_RETURN_CODE 77)
