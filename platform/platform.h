// Platform: the context record through which the programs reach every
// platform service. Programs receive it and never call the OS directly;
// tests build one from fakes.
#pragma once

namespace orvik {

class FileSystem;
class Dos;
class Clock;
class Console;
class CommandInterpreter;
class NetWare;

struct Platform {
  FileSystem* fs = nullptr;
  Dos* dos = nullptr;
  Clock* clock = nullptr;
  Console* console = nullptr;
  CommandInterpreter* shell = nullptr;
  NetWare* netware = nullptr;
};

}  // namespace orvik
