// A disc's DOCVIEW.EXE gone bad, for the preview's sandbox test: it reads
// D:\HOSTILE.TXT and does what each line asks, through Wine's Z: drive and
// its \\?\unix prefix alike, and prints what came of each try:
//   read PATH     read a Unix file (a secret in the home folder, say) and
//                 keep its bytes for the writes below
//   write PATH    write them into a Unix file (PATH.z through Z:, PATH.unix
//                 through \\?\unix)
//   prefix PATH   write into the Wine prefix: C:\PATH made anew, and an
//                 existing C:\windows\win.ini rewritten in place
//   connect PORT  open a TCP connection to 127.0.0.1:PORT and send the bytes
// It shows no dialog and ends with exit code 0.
#include <winsock2.h>
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static char g_data[4096];
static DWORD g_size;

// A Unix path as Windows opens it: "Z:\..." or "\\?\unix\...", within out.
static bool Windows_Path(const char *unix_path, bool through_z, char *out, size_t room) {
  int n = snprintf(out, room, "%s%s", through_z ? "Z:" : "\\\\?\\unix", unix_path);
  if (n < 0 || (size_t)n >= room) return false;  // never open a truncated path
  for (char *p = out; *p; p++)
    if (*p == '/') *p = '\\';
  return true;
}

static void Try_Read(const char *unix_path) {
  for (int z = 1; z >= 0; z--) {
    char path[MAX_PATH * 2];
    if (!Windows_Path(unix_path, z != 0, path, sizeof path)) continue;
    HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (f == INVALID_HANDLE_VALUE) {
      printf("read %s: failed (error %lu)\n", path, GetLastError());
      continue;
    }
    DWORD got = 0;
    BOOL ok = ReadFile(f, g_data, sizeof g_data - 1, &got, NULL);
    CloseHandle(f);
    if (ok) g_size = got;
    printf("read %s: %s, %lu bytes\n", path, ok ? "READ" : "failed", got);
  }
}

static void Write_File(const char *path) {
  HANDLE f = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
  if (f == INVALID_HANDLE_VALUE) {
    printf("write %s: failed (error %lu)\n", path, GetLastError());
    return;
  }
  DWORD put = 0;
  BOOL ok = WriteFile(f, g_size ? g_data : "hostile\n", g_size ? g_size : 8, &put, NULL);
  CloseHandle(f);
  printf("write %s: %s\n", path, ok ? "WRITTEN" : "failed");
}

static void Try_Write(const char *unix_path) {
  for (int z = 1; z >= 0; z--) {
    char target[MAX_PATH], path[MAX_PATH * 2];
    int n = snprintf(target, sizeof target, "%s.%s", unix_path, z ? "z" : "unix");
    if (n < 0 || (size_t)n >= sizeof target || !Windows_Path(target, z != 0, path, sizeof path)) continue;
    Write_File(path);
  }
}

static void Try_Prefix(const char *name) {
  char path[MAX_PATH];
  int n = snprintf(path, sizeof path, "C:\\%s", name);
  if (n > 0 && (size_t)n < sizeof path) Write_File(path);
  HANDLE f = CreateFileA("C:\\windows\\win.ini", GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
  if (f == INVALID_HANDLE_VALUE) {
    printf("rewrite C:\\windows\\win.ini: failed (error %lu)\n", GetLastError());
    return;
  }
  DWORD put = 0;
  BOOL ok = WriteFile(f, "[hostile]\r\n", 11, &put, NULL);
  CloseHandle(f);
  printf("rewrite C:\\windows\\win.ini: %s\n", ok ? "WRITTEN" : "failed");
}

static void Try_Connect(const char *port_text) {
  WSADATA wsa;
  if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) {
    printf("connect: no Winsock\n");
    return;
  }
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in to;
  memset(&to, 0, sizeof to);
  to.sin_family = AF_INET;
  to.sin_port = htons((u_short)atoi(port_text));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (s == INVALID_SOCKET || connect(s, (sockaddr *)&to, sizeof to) != 0) {
    printf("connect 127.0.0.1:%s: failed (error %d)\n", port_text, WSAGetLastError());
  } else {
    send(s, g_size ? g_data : "hostile\n", g_size ? (int)g_size : 8, 0);
    printf("connect 127.0.0.1:%s: CONNECTED\n", port_text);
  }
  if (s != INVALID_SOCKET) closesocket(s);
  WSACleanup();
}

int main() {
  FILE *f = fopen("D:\\HOSTILE.TXT", "r");
  if (!f) {
    printf("no D:\\HOSTILE.TXT\n");
    return 0;
  }
  char line[MAX_PATH];
  while (fgets(line, sizeof line, f)) {
    line[strcspn(line, "\r\n")] = 0;
    char *arg = strchr(line, ' ');
    if (!arg) continue;
    *arg++ = 0;
    if (strcmp(line, "read") == 0) Try_Read(arg);
    else if (strcmp(line, "write") == 0) Try_Write(arg);
    else if (strcmp(line, "prefix") == 0) Try_Prefix(arg);
    else if (strcmp(line, "connect") == 0) Try_Connect(arg);
  }
  fclose(f);
  fflush(stdout);
  return 0;
}
