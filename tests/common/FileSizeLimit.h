#pragma once

#include <csignal>
#include <sys/resource.h>

// Makes every write beyond maxBytes fail for the whole process while it lives,
// as a full disk would (the limit holds for root too). Files written meanwhile
// must stay below the limit.
class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(rlim_t maxBytes)
    {
        FOk = getrlimit(RLIMIT_FSIZE, &FSaved) == 0;
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limited = FSaved;
        limited.rlim_cur = maxBytes;
        FOk = FOk && setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~TFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &FSaved);
        std::signal(SIGXFSZ, FOldHandler);
    }
    TFileSizeLimit(const TFileSizeLimit &) = delete;
    TFileSizeLimit &operator=(const TFileSizeLimit &) = delete;
    bool Ok() const { return FOk; }

private:
    struct rlimit FSaved {};
    void (*FOldHandler)(int) = nullptr;
    bool FOk = false;
};
