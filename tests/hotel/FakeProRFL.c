/* A key-card library for the tests, loaded by the program as it would load the vendor's. It answers as the
 * control file "fakelock.ini" beside it says, read at every call: lines "key=value" with the result of each
 * entry point under its name (0 when missing), the card data ReadCard returns ("CardData"), the type code and
 * the expiry of the card ("CardType", "ETime"). It appends its load and every call with its arguments to
 * "fakelock.log" beside it, one line each. */
#define _GNU_SOURCE
#include "hotel/ProRFLApi.h"
#include <dlfcn.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { PathSize = 4096, LineSize = 1024, CardDataSize = 129 };

/* The file Name in the folder this library was loaded from. */
static void besideMe(const char *Name, char *Path)
{
    Dl_info info;
    memset(&info, 0, sizeof info);
    dladdr((void *)&besideMe, &info);
    const char *slash = info.dli_fname ? strrchr(info.dli_fname, '/') : NULL;
    int folder = slash ? (int)(slash - info.dli_fname + 1) : 0;
    snprintf(Path, PathSize, "%.*s%s", folder, folder ? info.dli_fname : "", Name);
}

/* The value of Key in the control file into Value; empty when missing. */
static void control(const char *Key, char *Value)
{
    char path[PathSize], line[LineSize];
    size_t keyLen = strlen(Key);
    Value[0] = '\0';
    besideMe("fakelock.ini", path);
    FILE *f = fopen(path, "r");
    if (!f) return;
    while (fgets(line, sizeof line, f)) {
        line[strcspn(line, "\r\n")] = '\0';
        if (strncmp(line, Key, keyLen) == 0 && line[keyLen] == '=') {
            strcpy(Value, line + keyLen + 1);
            break;
        }
    }
    fclose(f);
}

static int result(const char *EntryPoint)
{
    char value[LineSize];
    control(EntryPoint, value);
    return atoi(value);
}

static void logLine(const char *Format, ...) __attribute__((format(printf, 1, 2)));

static void logLine(const char *Format, ...)
{
    char path[PathSize];
    besideMe("fakelock.log", path);
    FILE *f = fopen(path, "a");
    if (!f) return;
    va_list args;
    va_start(args, Format);
    vfprintf(f, Format, args);
    va_end(args);
    fputc('\n', f);
    fclose(f);
}

__attribute__((constructor)) static void loaded(void)
{
    logLine("load");
}

int initializeUSB(unsigned char ConnectionType)
{
    logLine("initializeUSB %u", ConnectionType);
    return result("initializeUSB");
}

int ReadCard(unsigned char ConnectionType, char *CardData)
{
    char value[LineSize];
    logLine("ReadCard %u", ConnectionType);
    control("CardData", value);
    /* The whole buffer when the data fills it, without a terminating zero. */
    size_t len = strlen(value);
    memcpy(CardData, value, len < CardDataSize ? len : CardDataSize);
    return result("ReadCard");
}

int GuestCard(unsigned char ConnectionType, int HotelId, int CardNo, int Reserved1, int Reserved2,
              unsigned char Flag, const char *Now, const char *Expiry, const char *LockNo, char *Output)
{
    logLine("GuestCard %u %d %d %d %d %u %s %s %s", ConnectionType, HotelId, CardNo, Reserved1, Reserved2, Flag,
            Now, Expiry, LockNo);
    memset(Output, 'x', 128);
    return result("GuestCard");
}

int CardErase(unsigned char ConnectionType, int HotelId, const char *CardData)
{
    logLine("CardErase %u %d %s", ConnectionType, HotelId, CardData);
    return result("CardErase");
}

int GetCardTypeByCardDataStr(const char *CardData, char *CardType)
{
    char value[LineSize];
    logLine("GetCardTypeByCardDataStr %s", CardData);
    control("CardType", value);
    CardType[0] = value[0];
    return result("GetCardTypeByCardDataStr");
}

int GetGuestETimeByCardDataStr(int HotelId, const char *CardData, char *Expiry)
{
    char value[LineSize];
    logLine("GetGuestETimeByCardDataStr %d %s", HotelId, CardData);
    control("ETime", value);
    strcpy(Expiry, value);
    return result("GetGuestETimeByCardDataStr");
}

/* Exported by the vendor's library too; the program never calls them. */
int GetDLLVersion(char *Version)
{
    logLine("GetDLLVersion");
    strcpy(Version, "fake");
    return 0;
}

int GetGuestLockNoByCardDataStr(int HotelId, const char *CardData, char *LockNo)
{
    logLine("GetGuestLockNoByCardDataStr %d %s", HotelId, CardData);
    LockNo[0] = '\0';
    return 0;
}
