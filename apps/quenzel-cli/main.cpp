#include <cstdio>

int main() {
  std::puts("quenzel-cli: play, render, info");
  return 0;
}
