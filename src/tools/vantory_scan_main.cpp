// filled in by the scan tool work
int main() { return 0; }
