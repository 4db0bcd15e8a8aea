// SPDX-License-Identifier: GPL-2.0-or-later
// The picture helper's limits, set once its request is read and before any decoder runs: what
// a hostile file can make a decoder library do is bounded by these, not by the library.
#pragma once

namespace tovrin::picture {

// The processor time one picture may take to decode.
inline constexpr int kDecodeCpuSeconds = 5;
// Room over the picture's memory budget for what Qt, the fonts and the libraries map as they run.
inline constexpr long long kDecodeAddressSlack = 128LL << 20;

// Bounds the process's processor time and address space (the latter not under AddressSanitizer,
// whose shadow needs far more), closes the file system to it, and, where the kernel allows, lets
// it make only the system calls a decoder needs: no file by its name, no network, no other
// process. Whatever a decoder reads of the file system must be loaded before. The processor
// time is the helper's own limit unless a test wants to see it reached sooner.
void enterDecoderSandbox(int cpuSeconds = kDecodeCpuSeconds);

enum class FileSystemLock { Closed, NotInKernel, Failed };

// Closes the file system to this process for good with Landlock, every right the kernel's ABI
// knows refused everywhere: no file opens, no folder lists, nothing runs, is made or changes.
// A kernel built without Landlock, or with it turned off, answers NotInKernel.
FileSystemLock closeFileSystem();

}  // namespace tovrin::picture
