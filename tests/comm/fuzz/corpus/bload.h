/* Datum : 11.11.2004  / 12:45:52 Uhr */
#define N 4
char a[2] = { 0x01, 0x02 };
char b[N] = {
  0x03, 0x04, /* two */
  0x05, 0x06,
};
