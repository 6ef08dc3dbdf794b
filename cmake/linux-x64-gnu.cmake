# 64-bit x86 Linux with glibc, using Debian's g++ 12 for that target by its full name, so the
# prebuild is made for x86-64 whatever the build machine.
set(CMAKE_CXX_COMPILER x86_64-linux-gnu-g++-12)
