// The program of a layer's check: it does nothing, and exists so that every
// object of one layer is linked with only the layers below it (CMakeLists.txt).
int main() {
    return 0;
}
