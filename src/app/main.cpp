#include <cstdio>

int main() {
    std::puts("Voxbridge");
    return 0;
}
