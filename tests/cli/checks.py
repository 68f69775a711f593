"""What the command-line scripts check: each check that fails is kept with what it was about,
and the run ends with the count of both and a failing exit status if any failed."""
import sys


class Checks:
    def __init__(self):
        self.passed = 0
        self.failures = []

    def __call__(self, what, condition, detail=""):
        """Records one check; `detail` (shown with repr unless it is text) says what was seen."""
        if condition:
            self.passed += 1
        else:
            if not isinstance(detail, str):
                detail = repr(detail)
            self.failures.append(f"{what}: {detail}" if detail else what)
        return bool(condition)

    def finish(self):
        for what in self.failures:
            print("FAILED:", what)
        print(f"{self.passed} passed, {len(self.failures)} failed")
        sys.exit(1 if self.failures else 0)
