# Fails when our code (src/, and the window tests in tests/ui/) starts a Qt
# thread or hands work to Qt's thread pool: the ThreadSanitizer set-up of the
# window tests leaves Qt's pool threads unchecked (qt_pool_unchecked.cpp), so
# our code must never run there. Our threads are std::thread.
file(GLOB_RECURSE files ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/tests/ui/*.h
     ${SOURCE_DIR}/tests/ui/*.cpp)
set(found "")
foreach(file ${files})
  file(STRINGS ${file} lines REGEX "QThreadPool|QtConcurrent|QRunnable|QThread::create|QThread[^:]|moveToThread")
  foreach(line ${lines})
    file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
    string(STRIP "${line}" line)
    string(APPEND found "  ${name}: ${line}\n")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "Qt threads in our code; under ThreadSanitizer their races would go unseen "
                      "(see tests/tsan/qt_pool_unchecked.cpp):\n${found}")
endif()
