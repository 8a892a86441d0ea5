// Stands in for the configuration module. Appends to $STANDIN_LOG the line
//   run<TAB>pid<TAB>argv[1]<TAB>argv[2]...
// then, while the file $STANDIN_HOLD exists, waits (so that a test can act while it "runs"); when the
// folder after /FS- exists it writes "node.cfg" there; it ends with the code $STANDIN_EXIT (default 0).
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

bool Exists(const char* path) {
  struct stat st{};
  return path && ::stat(path, &st) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string line = "run\t" + std::to_string(::getpid());
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    line += std::string("\t") + argv[i];
    const std::string a = argv[i];
    if (a.rfind("/FS-", 0) == 0) folder = a.substr(4);
  }
  if (const char* log = std::getenv("STANDIN_LOG")) {
    const int fd = ::open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) {
      line += "\n";
      [[maybe_unused]] ssize_t n = ::write(fd, line.data(), line.size());
      ::close(fd);
    }
  }
  const char* hold = std::getenv("STANDIN_HOLD");
  for (int i = 0; i < 3000 && Exists(hold); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (!folder.empty() && Exists(folder.c_str())) std::ofstream(folder + "node.cfg") << "node\n";
  const char* code = std::getenv("STANDIN_EXIT");
  return code ? std::atoi(code) : 0;
}
