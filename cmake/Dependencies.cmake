# Every library comes from a Debian package that scripts/bootstrap installs.
find_package(Threads REQUIRED)
find_package(glm REQUIRED)
find_package(spdlog REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(CLI11 REQUIRED)
find_package(Boost 1.81 EXACT REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
# stb_image / stb_image_write / stb_truetype implementations come compiled in libstb.
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
# The window backend only: SDL2 for the window and input, GL through glvnd's libOpenGL, which serves
# both a GLX (X11) and an EGL (SDL's offscreen driver) context.
find_package(SDL2 REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
# Sound files (WAV, Ogg Vorbis, FLAC) are decoded by libsndfile in the engine itself; OpenAL Soft plays
# them, in the audio backend only.
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
