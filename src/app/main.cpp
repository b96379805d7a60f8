// kelvarn: the window without arguments, a headless command otherwise.
int main() { return 0; }
