#include "tests/e2e/E2eFixture.h"
