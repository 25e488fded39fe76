//  linux_files_test.cpp
//  ShaderProgram given what only Linux puts in a file's place: a FIFO, a
//  device, and kernel files that fail to read or claim no size.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "shader/shader_failure_table.h"

namespace {

void makeFifo(const char* name) {
    ASSERT_EQ(mkfifo(name, 0600), 0) << name;
}

}  // namespace

TEST(ShaderProgram, ReportsLinuxSpecialFilesAsUnreadable) {
    const File fifo{File::Made, "", makeFifo};
    expectFailureMessages({
        // Opening a FIFO with no writer must not wait for one.
        {"FIFO as the fragment file",
         text(validVertex),
         fifo,
         "not a regular file",
         {true, true, true}},
        {"link to a device that never ends",
         linkTo("/dev/zero"),
         text(validFragment),
         "not a regular file",
         {true, true, true}},
        // Reading the start of one's own address space fails with an I/O error.
        {"file whose read fails",
         text(validVertex),
         linkTo("/proc/self/mem"),
         "read error",
         {true, true, true}},
        {"kernel file that claims no size",
         linkTo("/proc/self/cmdline"),
         text(validFragment),
         "",
         {true, false, true}},
    });
}
