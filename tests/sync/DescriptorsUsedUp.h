#pragma once

#include <QList>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

// While it lives, the process has no file descriptor left, so that making a socket fails: the
// limit is lowered and every free descriptor below it taken.
class DescriptorsUsedUp {
public:
    DescriptorsUsedUp()
    {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit low = m_saved;
        low.rlim_cur = std::min<rlim_t>(m_saved.rlim_cur, 512);
        setrlimit(RLIMIT_NOFILE, &low);
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            m_taken.append(fd);
    }
    ~DescriptorsUsedUp()
    {
        for (int fd : m_taken)
            ::close(fd);
        setrlimit(RLIMIT_NOFILE, &m_saved);
    }

private:
    rlimit m_saved {};
    QList<int> m_taken;
};
