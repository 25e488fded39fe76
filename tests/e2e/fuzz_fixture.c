/* A libFuzzer target that fails on every non-empty input as its
   environment asks (FIXTURE_CRASH, FIXTURE_HANG) and never otherwise, so
   that the fuzz command's closing line can be seen for each outcome. */
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <unistd.h>

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    (void)data;
    if (size > 0 && getenv("FIXTURE_CRASH"))
        abort();
    if (size > 0 && getenv("FIXTURE_HANG"))
        sleep(60);
    return 0;
}
