#include <cstdio>
int main() { std::puts("fourwalls"); return 0; }
