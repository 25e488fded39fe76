//  texture_fuzzer.cpp
//  libFuzzer entry: arbitrary bytes as both texture files, loaded by the program's own code.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include <glad/gl.h>

#include "app/program_window.h"
#include "scene/texture.h"

namespace {

// GL_OUT_OF_MEMORY is the driver declining a big but valid image, not a
// fault of ours; any other error means an upload went through unchecked.
void expectNoGlError(const char* path) {
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        if (error != GL_OUT_OF_MEMORY) {
            std::fprintf(stderr, "GL error 0x%04x after loading %s\n", error, path);
            std::abort();
        }
    }
}

void writeFile(const char* path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const StartUpFailure failure = openProgramWindow(WindowVisibility::hidden).failure;
    if (failure != StartUpFailure::none) {
        std::fprintf(stderr, "%s\n", describeStartUpFailure(failure));
        std::exit(1);
    }

    // The texture paths are relative, so a private directory keeps every
    // written input away from the real images; paths handed to the fuzzer
    // must therefore be absolute.
    std::string directory =
        (std::filesystem::temp_directory_path() / "pelvarin-fuzz-XXXXXX").string();
    if (mkdtemp(directory.data()) == nullptr) {
        std::fprintf(stderr, "cannot make a working directory\n");
        std::exit(1);
    }
    std::filesystem::current_path(directory);
    std::filesystem::create_directory("resources");
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::current_path(), ignored);
    });

    prepareTextureLoading();
    // Most inputs are not images; their failure messages would bury libFuzzer's report.
    std::cout.setstate(std::ios::badbit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The two sources differ in requested channels and upload format, so
    // every input goes through both.
    for (const TextureSource& source : textureSources) {
        writeFile(source.path, data, size);
        unsigned name = loadTexture(source);
        expectNoGlError(source.path);
        glDeleteTextures(1, &name);
    }
    return 0;
}
