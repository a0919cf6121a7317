// qn-service: the reference implementation of the table-style REST service.
// The first line on stdout is the API base address; later lines carry other
// start-up information (demo credentials). SIGTERM/SIGINT stop it cleanly.

#include "api_server.h"
#include "bench_fill.h"
#include "database.h"
#include "http_server.h"
#include "media_files.h"
#include "options.h"
#include "password_hasher.h"
#include "push_hub.h"
#include "record_store.h"
#include "service_log.h"
#include "upload_relocation.h"

#ifdef QN_SERVICE_WITH_DEMO
#include "demo_seed.h"
#endif

#include <httplib.h>
#include <sodium.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>

using namespace qnservice;

namespace {

// Workers only ever serve requests whose head has arrived; each open push
// stream holds one, the rest stay for ordinary requests.
constexpr std::size_t workerThreads = 96;
constexpr std::size_t maxPushSubscribers = 48;

bool seedDemo(RecordStore &store, const Options &options, const std::string &uploadsUrl,
              std::vector<std::string> &lines)
{
#ifdef QN_SERVICE_WITH_DEMO
    if (!store.isEmpty()) {
        lines.push_back("demo: the database is not empty, nothing seeded");
        return true;
    }
    DemoSeed seed = makeDemoSeed(options.mediaDir, uploadsUrl);
    for (const auto &[endpoint, record] : seed.records) {
        const Table *table = Schema::table(endpoint);
        if (!table || !record.is_object()) {
            logLine("demo: skipped a record of unknown endpoint " + endpoint);
            continue;
        }
        std::string id;
        for (const char *key : {"id", "uid"}) {
            if (auto it = record.find(key);
                it != record.end() && it->is_string() && !it->get<std::string>().empty()) {
                id = it->get<std::string>();
                break;
            }
        }
        store.put(*table, id.empty() ? newUuid() : id, record);
    }
    lines.insert(lines.end(), seed.lines.begin(), seed.lines.end());
    return true;
#else
    (void)store;
    (void)options;
    (void)uploadsUrl;
    (void)lines;
    std::cerr << "qn-service: this build has no demo data" << std::endl;
    return false;
#endif
}

} // namespace

int main(int argc, char **argv)
{
    // Signals are taken by one waiting thread; block them before any thread starts.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // Sent by the service itself to wake the stopper when listening ends on its own.
    sigaddset(&stopSignals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    Options options;
    try {
        const char *keyVariable = std::getenv(apiKeyVariable);
        options = Options::parse(std::vector<std::string>(argv + 1, argv + argc),
                                 keyVariable ? std::optional<std::string>(keyVariable) : std::nullopt);
    } catch (const std::invalid_argument &e) {
        std::cerr << "qn-service: " << e.what() << "\n" << Options::usage();
        return 2;
    }
    // The database, its journal and every stored file are the service's alone.
    ::umask(077);
    if (sodium_init() < 0) {
        std::cerr << "qn-service: libsodium failed to initialise" << std::endl;
        return 1;
    }

    try {
        std::filesystem::create_directories(options.mediaDir);
        Database database(options.database);
        if (const long long relocated = relocateLoopbackUploads(database); relocated > 0)
            logLine("made " + std::to_string(relocated) + " upload addresses of an earlier run relative");
        const PasswordHasher hasher(options.fastHash);
        MediaFiles media(std::filesystem::absolute(options.mediaDir));
        media.removeLeftovers();
        PushHub push(maxPushSubscribers);

        ReceptionLimits limits;
        limits.connectionsPerAddress = options.connectionsPerAddress;
        HttpServer server(workerThreads, limits);
        int port = options.port;
        if (port == 0)
            port = server.bind_to_any_port(options.host);
        else if (!server.bind_to_port(options.host, port))
            port = -1;
        if (port <= 0) {
            std::cerr << "qn-service: cannot listen on " << options.host << ":" << options.port << std::endl;
            return 1;
        }
        const std::string host =
            options.host.find(':') != std::string::npos ? "[" + options.host + "]" : options.host;
        ApiSettings settings;
        settings.apiKey = options.apiKey;
        const std::string listenRoot = "http://" + host + ":" + std::to_string(port) + "/";
        settings.publicRoot = options.publicUrl.empty() ? listenRoot : options.publicUrl;
        settings.pushKeepAlive = options.pushKeepAlive;
        settings.announcePush = options.announcePush;

        // Password hashing takes tens of megabytes a time: no more at once than there are cores.
        const std::size_t passwordChecks = options.passwordChecks > 0
            ? options.passwordChecks
            : std::max(1u, std::thread::hardware_concurrency());
        RecordStore store(database, hasher, MediaAddresses(settings.publicRoot), passwordChecks);
        if (options.benchFill > 0) {
            if (!store.isEmpty()) {
                std::cerr << "qn-service: --bench-fill needs an empty database" << std::endl;
                return 1;
            }
            fillBenchData(database, options.benchFill);
        }
        ApiServer api(settings, store, media, push);
        api.install(server);

        std::vector<std::string> lines;
        if (options.demo && !seedDemo(store, options, api.uploadsBase(), lines))
            return 1;

        // The first line is where this process can be reached; answers use the public root.
        std::cout << listenRoot << "public/api/\n";
        for (const std::string &line : lines)
            std::cout << line << "\n";
        if (!options.publicUrl.empty())
            std::cout << "Public API address: " << api.apiBase() << "\n";
        std::cout.flush();

        std::thread stopper([&] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            push.shutdown(); // ends open push streams so the workers can finish
            server.stop();
        });
        const bool ok = server.run();
        // listen can end on its own (error): wake the stopper so it can be joined.
        pthread_kill(stopper.native_handle(), SIGUSR1);
        stopper.join();
        return ok || !server.is_running() ? 0 : 1;
    } catch (const std::exception &e) {
        std::cerr << "qn-service: " << e.what() << std::endl;
        return 1;
    }
}
