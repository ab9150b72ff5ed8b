/*
 * Moves whole records between the program and either stdout and stdin or two in-memory buffers.
 * Capture and scripted input are switched separately, so a test can use one without the other.
 */
#include "platform/messages/console.h"

#include <cstdio>
#include <iostream>

namespace vorn {

namespace {
bool capturing = false;
std::string captured;
bool scripted = false;
std::string script;
std::size_t scriptPos = 0;
}  // namespace

void consolewrite(std::string_view record) {
  if (capturing) {
    captured.append(record);
    captured.push_back('\n');
    return;
  }
  std::fwrite(record.data(), 1, record.size(), stdout);
  std::fputc('\n', stdout);
  // Flushed after each record, so that a prompt is visible before the read that follows it waits.
  std::fflush(stdout);
}

bool consoleread(std::string& line) {
  line.clear();
  if (scripted) {
    // The script "a\n" gives one line and then end of input: after "a" scriptPos is 2, the
    // script's size.
    if (scriptPos >= script.size()) return false;
    std::size_t end = script.find('\n', scriptPos);
    if (end == std::string::npos) end = script.size();
    line = script.substr(scriptPos, end - scriptPos);
    scriptPos = end + 1;
  } else {
    if (!std::getline(std::cin, line)) {
      line.clear();
      return false;
    }
  }
  // Text with CR LF line ends gives the same lines as text with LF alone.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

void consolecapturestart() {
  capturing = true;
  captured.clear();
}

std::string consolecapturestop() {
  capturing = false;
  std::string out;
  out.swap(captured);
  return out;
}

void consolesetinput(std::string_view text) {
  scripted = true;
  script.assign(text);
  scriptPos = 0;
}

void consoleclearinput() {
  scripted = false;
  script.clear();
  scriptPos = 0;
}

}  // namespace vorn
