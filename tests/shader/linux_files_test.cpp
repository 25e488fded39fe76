//  linux_files_test.cpp
//  ShaderProgram given kernel files, which only Linux has: one that fails to
//  read, and one that claims no size.
#include <gtest/gtest.h>

#include "shader/shader_failure_table.h"

TEST(ShaderProgram, ReportsKernelFilesAsTheyRead) {
    expectFailureMessages({
        // Reading the start of one's own address space fails with an I/O error.
        {"file whose read fails", text(validVertex), linkTo("/proc/self/mem"), "read error",
         everythingFails},
        {"kernel file that claims no size", linkTo("/proc/self/cmdline"), text(validFragment), "",
         vertexAndLinkFail},
    });
}
