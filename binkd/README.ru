QUELLNET и binkd
================

Файл хуков quellnet.pl не даёт binkd звонить узлу в течение часа после
неудачного звонка на этот узел. В этой инструкции три термина:

- Холд — состояние узла, которому binkd не звонит.
- Флаг — наш пустой файл в каталоге флагов, /var/spool/ftn/quellnet. Его
  создаёт программа quellnet. Холд длится час от времени флага.
- Hld-файл binkd — файл .hld в аутбаунде binkd. Пока время в этом файле не
  наступило, binkd узлу не звонит.

Как холд ставится и снимается:

1. Звонок на узел не удался, и виноват сам узел или канал до него. Хук
   запускает программу, и она ставит флаг узла.
2. binkd в следующий раз собирается звонить узлу. Хук пишет hld-файл binkd и
   отменяет этот звонок.
3. binkd не звонит узлу, пока не пройдёт час. Потом binkd удаляет свой
   hld-файл и снова звонит узлу.

Почту хук не удаляет. Входящие сессии от этого узла он не отвергает.

Пакет .deb ставит хук в /usr/share/quellnet/binkd/quellnet.pl. Эту инструкцию
он ставит в /usr/share/doc/quellnet/README.binkd.ru, а английскую — рядом, в
README.binkd. В tar.gz это contrib/binkd/quellnet.pl, contrib/binkd/README.ru
и contrib/binkd/README.

Хуку нужен binkd, собранный с Perl. binkd из Debian как раз такой: `binkd -vv`
показывает perl среди флагов сборки. Хук работает с binkd в Linux. Код годится
и для BSD, но проверяется только в Linux. Другие системы, в том числе Windows,
не поддерживаются.


Установка
---------

Если binkd работает как служба Debian:

1. Сначала поставьте binkd: `sudo apt install binkd`. Он заводит пользователя
   ftn, от которого работает, и каталог /var/spool/ftn. В нём наш пакет
   создаёт каталог флагов.
2. Поставьте пакет: `sudo apt install ./quellnet_1.5.0_amd64.deb`.
3. Добавьте в /etc/binkd/binkd.cfg одну строку:

       perl-hooks /usr/share/quellnet/binkd/quellnet.pl

4. Перезапустите binkd. С systemd это `sudo systemctl restart binkd`. Без
   systemd выполните две команды:

       sudo start-stop-daemon --stop --oknodo --retry 5 \
           --pidfile /run/ftn/binkd.pid --exec /usr/sbin/binkd
       sudo service binkd start

   Не пользуйтесь `sudo service binkd restart`: binkd из Debian эта команда не
   перезапускает. Она печатает вот что и выходит с кодом 0, а старый binkd
   продолжает работать:

       Stopping FTN mailer: binkdstart-stop-daemon: matching only on non-root pidfile /run/ftn/binkd.pid is insecure
        failed!
       Starting FTN mailer: binkd failed!

После этого каждый холд виден в логе binkd, /var/log/binkd/binkd. Сначала идут
неудачный звонок и строка отчёта программы. Потом binkd собирается звонить узлу
снова, и хук этот звонок отменяет. Строка, которая не влезает в ширину
страницы, продолжена ниже с отступом. В логе это одна строка.

    ? 22 Dec 05:30:45 [7091] connection to 2:5020/2@fidonet failed:
          Connection refused
    ? 22 Dec 05:30:45 [7091] quellnet: 22/12 05:30:45 QUELLNET: trafic for
          2:5020/2 hold (HAT) for one hour. (status 0)
    ? 22 Dec 05:31:00 [7120] quellnet: 2:5020/2@fidonet is held until
          22/12 06:30:45 by /var/spool/ftn/quellnet/00321c45.hat; binkd holds
          it by /var/spool/ftn/outb/139c0002.hld
    ? 22 Dec 05:31:00 [7120] call aborted by Perl on_call()

До 06:30:45 binkd больше ничего не пишет в лог об этом узле. Он не звонит
узлу и не запускает для него процесс. Потом binkd удаляет свой hld-файл и
снова звонит узлу, когда для него появится почта или полл.

Каталог флагов — /var/spool/ftn/quellnet, права 0750. Владелец — ftn,
пользователь, от которого служба Debian запускает binkd. Пакет создаёт каталог,
если пользователь ftn уже есть. Если каталога нет, его создаёт хук от имени
пользователя binkd. Флаги старше часа вычищает cron по файлу из пакета,
/etc/cron.d/quellnet. Как это поменять, сказано в README.

Под systemd служба разрешает binkd писать только в /var/spool/ftn/ и
/var/log/binkd/. Остальная файловая система для binkd, хука и программы
доступна только на чтение. Каталог флагов в другом месте должен принадлежать
ftn, и ему нужен drop-in, который разрешает туда запись. Для /srv/ftn/flags:

    sudo install -d -m 0750 -o ftn -g ftn /srv/ftn/flags
    sudo systemctl edit binkd    # и допишите в редакторе:
        [Service]
        ReadWritePaths=/srv/ftn/flags/
    sudo systemctl restart binkd

Без drop-in при каждом неудачном звонке в логе будет сказано, что программа не
может создать флаг ("read-only file system", status 77), и холда не будет.
Без systemd /etc/init.d/binkd тоже запускает binkd от имени ftn, но без
песочницы. Тогда каталогу флагов в другом месте достаточно принадлежать ftn.

Если вы ставили из tar.gz, как описано в README, укажите в perl-hooks
/usr/local/share/quellnet/binkd/quellnet.pl. Программа лежит в /usr/local/bin,
а этот каталог в PATH службы есть.

binkd загружает только один файл perl-hooks. Если у вас есть свой файл хуков,
оставьте в perl-hooks его. Подключите наш в его начале через require и
вызывайте наши хуки из своих. Хук, которого в вашем файле нет, берётся из
нашего:

<!-- example: sysop-hooks -->

    # /etc/binkd/hooks.pl, он указан в perl-hooks вместо quellnet.pl
    use strict;
    use warnings;
    require '/usr/share/quellnet/binkd/quellnet.pl';

    sub on_start { quellnet_on_start(); return 1; }
    sub on_call {
        return 0 unless quellnet_on_call(); # на холде: звонок отменяется
        # ... ваши проверки
        return 1;
    }
    sub on_error { quellnet_on_error(); return 1; }
    sub after_session { quellnet_after_session(); return 1; }
    1;


Строки лога
-----------

Каждая строка хука начинается с "quellnet: ". В таблице это опущено. Строка,
которая не влезает в ширину страницы, продолжена ниже с отступом. В логе это
одна строка. Строки в логе английские: так их пишет хук. Под каждой строкой
слева сказано, что случилось, а справа — что делать.

Слова заглавными буквами — части, которые меняются. ADDR — адрес в том виде,
как его пишет binkd, например 2:5020/2@fidonet. TOOLADDR — адрес в том виде,
который ждёт программа, например 2:5020/2.0. TOOL — значение quellnet_tool.
FLAG — флаг, HLDFILE — hld-файл binkd. D и D2 — каталоги, N — число, WHY —
системная ошибка, например "Permission denied".

Строки уровня 1 видны при любом loglevel. Эти строки хук пишет при старте
binkd и ещё раз, когда binkd перечитывает изменённую конфигурацию:

    perl-var quellnet_when X is not failed, session or both; failed is used
      Такого значения хук не знает. Он     Исправьте строку perl-var.
      работает так, будто там failed.      Перезапустите binkd.

    perl-var quellnet_flags X is not an absolute directory, optionally
        followed by /.EXT; no node is held
      Значение не подходит ни под одну     Исправьте путь. Перезапустите
      форму из раздела «Настройки». Хук    binkd.
      не ставит узлы на холд.

    cannot make the flag directory D: WHY; no node is held until it exists
      Каталога флагов нет, и хук не смог   Создайте его от имени пользователя
      его создать. Пока каталога нет,      binkd:
      холдов не будет.                     `sudo -u ftn mkdir -m 0750 D`. Если
                                           он не в /var/spool/ftn/, см. раздел
                                           «Установка».

    the flag directory D is writable by others (mode 0777), which is unsafe;
        no node is held from it
      В каталог флагов могут писать все.   `sudo chmod 0750 D`. Перезапустите
      Любой мог бы поставить любой узел    binkd.
      на холд или снять с холда. Хук не
      берёт из него флаги.

    the flag directory D belongs to another user, uid N, who can write it
        (mode 0750), which is unsafe; no node is held from it
      Владелец каталога — не пользователь  `sudo chown ftn:ftn D`.
      binkd и не root. Владелец может      Перезапустите binkd.
      поменять права когда угодно,
      поэтому хук отвергает такой каталог
      при любых правах. Хук не берёт из
      него флаги.

    the flag directory D lies in D2, which belongs to another user, uid N, who
        can write it (mode 0755), which is unsafe; no node is held from it
    the flag directory D lies in D2, which is writable by others (mode 0777),
        which is unsafe; no node is held from it
      D2 — каталог выше по пути или на     Отдайте D2 root или пользователю
      пути через ссылку. Кто может в него  binkd и уберите право записи у
      писать, тот может подменить каталог  остальных. Или перенесите каталог
      флагов. Хук не берёт из него флаги.  флагов.

    the flag directory D is writable by its group (mode 0770), which is
        unsafe; no node is held from it
    the flag directory D lies in D2, which is writable by its group (mode
        0775), which is unsafe; no node is held from it
      binkd запущен от root, а в каталог   `sudo chmod g-w D` (или D2).
      флагов или в каталог выше может      Перезапустите binkd.
      писать группа. Все, кто в группе,
      для root чужие. Хук не берёт из
      него флаги.

    warning: the flag directory D is writable by its group (mode 0770)
    warning: the flag directory D lies in D2, which is writable by its group
        (mode 0775)
      binkd запущен не от root. Любой из   Ничего, если так задумано. Иначе
      группы может поставить любой узел    `sudo chmod g-w D` (или D2).
      на холд или снять с холда. Хук
      каталогом пользуется.

    binkd runs as root, and the outbound of DOMAIN D belongs to another user,
        uid N, who can write it (mode 0755); no hold file is written in it
      Владелец аутбаунда может             Запускайте binkd от имени владельца
      перенаправить файл, который root     аутбаунда (в Debian это ftn). Или
      туда пишет. Хук не пишет в этот      отдайте root аутбаунд и каталоги
      аутбаунд hld-файлы. Звонки на узлы   над ним.
      на холде он отменяет сам. В
      середине строки может стоять любая
      из форм выше, например "lies in D2,
      which is writable by others (mode
      0777)".

Дальше — строки о звонках. Первая — строка отчёта программы после того, как
она поставила флаг:

    22/12 05:30:45 QUELLNET: trafic for 2:5020/2 hold (HAT) for one hour.
        (status 0)
      Звонок не удался по вине удалённой   Ничего. Следующий звонок на узел
      стороны. Программа поставила флаг    хук отменит.
      узла.

    ADDR is held until 22/12 06:30:45 by FLAG; binkd holds it by HLDFILE
      binkd собирался звонить узлу на      Ничего. Чтобы позвонить раньше:
      холде. Хук записал hld-файл binkd и  `sudo quellnet-holds --lift ADDR`.
      отменил звонок. До указанного
      времени binkd узлу не звонит.

    ADDR not held: its flag FLAG is dated ahead of the clock (22/12/2026
        07:40:00), so it holds nothing
      Время флага больше чем на минуту     Проверьте часы. Удалите флаг или
      опережает часы. Такой флаг не        дождитесь, пока его удалит cron.
      действует, и звонок идёт. Так
      бывает, когда часы переводят назад.

    TOOLADDR not held: 22/12 05:30:45 QUELLNET: Can't create flag for 2:5020/2
        (read-only file system). (status 77); the call goes on
    TOOLADDR not held: 22/12 05:30:45 QUELLNET: Can't create flag for 2:5020/2
        (permission denied). (status 77); the call goes on
      Программа не смогла создать флаг.    См. раздел «Если что-то не так».
      Холда нет. "read-only file system"
      — это песочница службы Debian.
      "permission denied" значит, что
      пользователь binkd не может писать
      в каталог флагов.

    TOOLADDR not held: cannot run TOOL: No such file or directory (status
        127); the call goes on
      Программы нет ни по этому пути, ни   Поставьте пакет или исправьте
      в PATH. Холда нет.                   quellnet_tool.

    TOOLADDR not held: cannot make a pipe: WHY (no status); the call goes on
    TOOLADDR not held: cannot start TOOL: WHY (no status); the call goes on
      Процесс binkd не смог создать канал  Проверьте пределы пользователя
      или процесс для программы. WHY —     binkd: число открытых файлов и
      причина, чаще всего предел системы.  процессов.
      Холда нет.

    TOOLADDR not held: cannot wait for it (no status); the call goes on
      Программа отработала, но хук не      Если так бывает часто, сообщите об
      получил её код выхода: его забрал    этом и приложите соседние строки
      другой wait в процессе binkd. Холда  лога binkd.
      нет.

    TOOLADDR not held: no report line (status N); the call goes on
    TOOLADDR not held: REPORT (status N); the call goes on
    TOOLADDR not held: REPORT (ended by signal N); the call goes on
      Программа вышла с кодом, отличным    Запустите ту же программу вручную
      от 0, 1 и 77, или её завершил        от имени пользователя binkd и
      сигнал. REPORT — её вывод в одну     прочтите, что она пишет.
      строку, обрезанный до 400 символов
      (тогда в конце "..."). Холда нет.

    TOOLADDR not held: REPORT... (output cut at 4096 bytes) (ended by signal
        13); the call goes on
      Программа вывела больше 4096 байт —  Проверьте, какую программу
      больше, чем читает хук. Хук          указывает quellnet_tool.
      перестал читать, и программу
      завершил сигнал 13 (SIGPIPE). Сама
      quellnet столько не выводит.

    TOOL took more than 10 s for TOOLADDR and was stopped; the call goes on
      Программа работала дольше 10         Запустите программу вручную от
      секунд, и хук её остановил. Флага,   имени пользователя binkd и
      скорее всего, нет.                   посмотрите, где она ждёт: например,
                                           на сетевом диске.

    ADDR is held until 22/12 06:30:45 by FLAG; binkd's hold file HLDFILE can't
        be written (No space left on device), so each call is skipped here
      Узел на холде, но хук не смог        Устраните причину: освободите место
      записать hld-файл binkd. В скобках   или дайте пользователю binkd право
      — системная ошибка. Хук сам          писать в аутбаунд.
      отменяет каждый звонок и каждый раз
      пишет эту строку.

    ADDR is held until 22/12 06:30:45 by FLAG; binkd's hold file HLDFILE can't
        be written (a symbolic link on its way), so each call is skipped here
      Каталог .pnt поинта или аутбаунд     Замените ссылку настоящим
      другой зоны — символическая ссылка.  каталогом.
      Через неё хук ничего не пишет.

    ADDR is held until 22/12 06:30:45 by FLAG; binkd's hold file (none) can't
        be written (no outbound of domain DOMAIN), so each call is skipped
        here
    ADDR is held until 22/12 06:30:45 by FLAG; binkd's hold file (none) can't
        be written (no hold file for ADDR), so each call is skipped here
      binkd не сообщил хуку аутбаунд       Проверьте строку domain в
      домена или дал адрес, для которого   binkd.cfg.
      нет имени hld-файла. Хук сам
      отменяет каждый звонок.

    ADDR is held until 22/12 06:30:45 by FLAG; binkd's hold file HLDFILE can't
        be written (its directory D lies in D2, which belongs to another user,
        uid N, who can write it (mode 0755), and binkd runs as root), so each
        call is skipped here
      binkd запущен от root, а каталог     См. строку об аутбаунде выше.
      hld-файла может перенаправить
      другой пользователь. Хук туда не
      пишет. Об аутбаунде хук уже написал
      при старте binkd.

    ADDR answered after all: its hold FLAG is lifted
      У узла несколько хостов. Один не     Ничего.
      ответил, и хук поставил узел на
      холд. Следующий хост ответил в том
      же звонке, и хук снял холд.

    ADDR answered after all, but its hold FLAG can't be lifted: WHY
      Следующий хост ответил, но хук не    `sudo quellnet-holds --lift ADDR`.
      смог удалить флаг. Узел останется
      на холде до конца часа.

    a host of ADDR answered, so its hold FLAG is lifted; CAUSE
    a host of ADDR answered, but its hold FLAG can't be lifted: WHY; CAUSE
      Один хост не ответил, а следующий    О CAUSE см. её строку "no hold
      ответил с ошибкой, после которой     for". Если флаг остался, снимите
      холд не ставится. CAUSE — эта        холд вручную.
      ошибка, одна из причин в строках
      "no hold for" ниже. Хост ответил,
      значит, узел доступен, и хук
      снимает холд.

Строки уровня 2 видны при loglevel 2 и выше. В binkd.cfg из Debian стоит
loglevel 4. Это сбои, после которых холд не ставится (по разу за звонок), и
прочее:

    no hold for ADDR: it answered busy, which anyone can cause (TEXT)
      Узел ответил «занято». TEXT — его    Ничего. Если так при каждом звонке,
      ответ. Любой, кто первым предъявит   спросите сисопа узла, кто держит
      узлу наш адрес, заставит его         сессию под нашим адресом.
      отвечать нам «занято».

    no hold for ADDR: it is not the node we called, a set-up fault to mend
        (TEXT)
      На хосте из нашей строки node        Проверьте хост и порт в строке
      ответил другой узел. TEXT — что      node. Спросите сисопа узла.
      сообщил binkd.

    no hold for ADDR: it can't authenticate as our node line asks, a set-up
        fault to mend (TEXT)
      Удалённая сторона не может пройти    Согласуйте строку node с сисопом
      аутентификацию так, как требует      узла.
      наша строка node. Например, в
      строке стоит -md, а она не умеет
      CRAM-MD5.

    no hold for ADDR: it refused the session, a set-up fault to mend (TEXT)
      Удалённая сторона отвергла сессию.   Сверьте пароль и адреса с сисопом
      TEXT — её ответ: неверный пароль     узла.
      или наш адрес не принимают с нашего
      IP.

    no hold for ADDR: the session failed on our side (TEXT)
      Сессия сорвалась по нашей вине,      Ищите причину у себя.
      например из-за ошибки записи. TEXT
      — ошибка binkd.

    no hold for ADDR: the session failed, and binkd named no fault of the
        remote's
      Сессия не удалась, но binkd не       Прочтите строки binkd перед этой.
      сообщил хуку об ошибке удалённой
      стороны. Так бывает, когда
      переполнен наш инбаунд.

    no hold for ADDR: binkd named no failure (TEXT)
    no hold for ADDR: binkd reported an error of kind N (TEXT)
      binkd сообщил об ошибке без её вида  Прочтите строки binkd перед этой.
      или с видом N, которого хук не
      знает. TEXT — ошибка binkd.

    ADDR answered after all; its hold FLAG was there before this call and
        stays
      Следующий хост ответил. Флаг стоял   Если холд не нужен:
      ещё до звонка: его поставил сисоп,   `sudo quellnet-holds --lift ADDR`.
      скрипт или другой процесс binkd.
      Хук снимает только холд,
      поставленный в этом звонке.

    a host of ADDR answered; its hold FLAG was there before this call and
        stays; CAUSE
    a host of ADDR answered; its hold FLAG was raised again in this call and
        stays; CAUSE
      Следующий хост ответил с ошибкой     Как в строке выше. О CAUSE см. её
      CAUSE. Флаг стоял ещё до звонка,     строку "no hold for".
      или его поставили заново во время
      звонка. Хук его не трогает.

    TOOLADDR is not selected by the masks (status 1)
      Адрес не подходит под маски          Ничего, если так задумано. Иначе
      quellnet_masks. Холда нет.           поправьте маски.

    no hold for ADDR...: no password of theirs was checked in this session
      Только при quellnet_when session     Чтобы их ставить на холд, пропишите
      или both. ADDR... — адреса           им строки node с паролями.
      удалённой стороны. binkd не
      проверил в этой сессии ни одного их
      пароля, поэтому на холд они не
      ставятся.

На каждый отменённый хуком звонок binkd сам пишет в лог строку "call aborted
by Perl on_call()".


Что пишет quellnet-holds
------------------------

Список quellnet-holds пишет в стандартный вывод. Ошибки и предупреждения идут
в поток ошибок, и каждое начинается с "quellnet-holds: " — в таблице это
опущено. Код выхода 0 — список выведен или холд снят, 1 — какой-то файл
остался, 2 — ошибка, и ничего не удалено. FILE — файл конфигурации binkd.
Остальные слова заглавными буквами — те же, что в таблице выше.

Список и снятие холда:

    ADDR held until 2026-12-22 10:45:33 by FLAG and HLDFILE
      Узел на холде до этого местного      Ничего. Снять холд:
      времени — до более позднего конца    `sudo quellnet-holds --lift ADDR`.
      из двух файлов. В строке названы
      файлы, которые его держат: флаг,
      hld-файл binkd или оба.

    FILE held until 2026-12-22 10:45:33 (no node of the configuration)
    FILE held until 2026-12-22 10:45:33 (an address without a node line)
      Флаг или hld-файл действует, но ни   Удалите файл, если он никому не
      одна строка node его не объясняет.   нужен.
      Вторая форма бывает при defnode:
      флаг называет свой адрес только
      через CRC, и узел по нему не
      узнать.

    ADDR not held
    ADDR: not held
    no node is held
      Названный узел ничто не держит, или  Ничего.
      не держит ни один узел. Вторая
      форма — ответ --lift.

    ADDR: removed FLAG and HLDFILE
      --lift удалил названные файлы.       Ничего.
      binkd позвонит узлу при следующем
      полле.

    usage: quellnet-holds [-c FILE] [--user USER] [ADDRESS...]
    Lists the held nodes of binkd's configuration, or lifts the holds of some.
      Ответ на --help, код выхода 0.       Ничего.
      После ошибки в командной строке
      подсказка идёт в поток ошибок, код
      выхода 2.

Ошибки, код выхода 2:

    cannot read FILE: WHY
    FILE is refused: it is not a regular file
      Конфигурацию не удалось открыть,     Проверьте путь в -c.
      или FILE — устройство или FIFO.

    FILE is refused: others than its owner can write it (mode 0664)
    FILE is refused: its directory D is writable by others (mode 0777)
    FILE is refused: its directory D lies in D2, which belongs to another
        user, uid N, who can write it (mode 0755)
      От root команда не читает файл,      `sudo chmod go-w FILE` или то же
      который может изменить другой        для каталога.
      пользователь. В середине третьей
      формы может стоять любая из форм
      для каталогов из строк хука.

    FILE: line N: binkd would refuse this line (its words are not shown:
        others can't read the file)
      Ошибка в строке файла, который       Прочтите строку от root. binkd её
      может читать только root. Слова      тоже не примет.
      строки команда не показывает:
      правило sudo показало бы их своему
      пользователю.

    FILE: line N: include names no file
    FILE: line N: include names more than one file
    FILE: line N: too many nested include commands: binkd follows 8 include
        lines one inside another
    FILE: line N: FILE2 includes itself, through the include lines of FILES
    FILE: line N: a domain line is domain NAME OUTBOUND ZONE or domain NAME
        alias-for OTHER
    FILE: line N: domain NAME is defined twice
    FILE: line N: domain NAME is an alias for OTHER, which no domain line
        before it defines
    FILE: line N: an address line names an address at least
    FILE: line N: no domain line comes before this address line, as binkd
        requires
    FILE: line N: TEXT is not an address
    FILE: line N: TEXT lacks a zone or net, which an address line must give
    FILE: line N: node names no address
    FILE: line N: no address line comes before this node line, as binkd
        requires
    FILE: line N: TEXT lacks a zone or net, and no address line comes before
        it
    FILE: line N: TEXT has no domain, and no domain line comes before it
    FILE: line N: no address line comes before this defnode line, as binkd
        requires
      Эту строку не примет и binkd. Что в  Исправьте строку. `binkd -d FILE`
      ней не так, сказано в сообщении.     покажет, как binkd читает файл.

    perl-var quellnet_flags X is not an absolute directory, optionally
        followed by /.EXT
      Значение не подходит ни под одну     Исправьте строку perl-var.
      форму из раздела «Настройки».

    TEXT is not an address such as 2:5020/2@fidonet or 2:5020/2.0
    no node line of FILE has the address TEXT
      Адрес в командной строке — не        Укажите адрес так, как его пишет
      адрес, или его нет ни в одной        binkd или как его ждёт программа.
      строке node.

    --user USER: there is no such user
    cannot run as uid N: no user has it
    cannot run as NAME (uid N): the change of user did not take
      Команде не удалось стать             Укажите пользователя binkd в
      пользователем binkd. Она ничего не   --user.
      удалила.

    binkd's user can't be told: the outbound D is a symbolic link that another
        user could have made. Name it with --user.
      Команда запущена от root и не нашла  Укажите пользователя binkd в --user
      пути, по которому виден              или замените ссылки в спуле
      пользователь binkd: на каждом пути   каталогами.
      есть ссылка, которая может вести в
      каталог третьей учётной записи. Она
      ничего не удалила.

    --lift needs the addresses of the nodes to lift
    unknown option: --bogus
      Ошибка в командной строке. Дальше    Исправьте команду.
      следует подсказка по использованию.

    cannot find the hook file quellnet.pl: none of PATHS is there
      quellnet-holds берёт правила из      Переустановите пакет.
      файла хуков, а его нет.

Предупреждения и оставшиеся файлы. После предупреждения список продолжается.
Если файл остался, код выхода 1:

    warning: the flag directory D is writable by others (mode 0777), so its
        flags hold nothing
      В каталог флагов могут писать        Как для строки хука об этом
      другие, поэтому хук не берёт из      каталоге.
      него флаги. В списке их тоже нет.

    warning: the outbound D belongs to another user, uid N, who can write it
        (mode 0755), and binkd's user is root, so nothing in it is listed
    the outbound D belongs to another user, uid N, who can write it (mode
        0755), and binkd's user is root, so nothing in it is removed
      binkd запущен от root, а каталог     Как для строки хука об этом
      может перенаправить другой           каталоге.
      пользователь. Команда в него не
      заходит. В этих строках может
      стоять и каталог флагов.

    warning: not reading D: a symbolic link
    warning: not reading HLDFILE: a symbolic link on its way
    warning: cannot read the directory D: WHY, so nothing in it is listed
      Каталог .pnt поинта или аутбаунд     Замените ссылку каталогом или
      другой зоны — ссылка, или            поправьте права.
      пользователь binkd не может читать
      каталог. В список он не попадает.

    warning: cannot enter the outbound D: WHY, so nothing in it is listed
    cannot enter the outbound D: WHY, so nothing in it is removed
      Пользователь binkd не может войти в  Замените ссылку каталогом или
      каталог: например, это ссылка на     поправьте права.
      каталог, куда ему хода нет. Команда
      его пропускает, а --lift выходит с
      кодом 1. В этих строках может
      стоять и каталог флагов.

    not removing HLDFILE: a symbolic link on its way
    cannot remove FILE: WHY
      --lift не смог удалить файл. Узел    Устраните причину и снимите холд
      может остаться на холде.             ещё раз.


После каких сбоев ставится холд
-------------------------------

    что случилось при нашем звонке                      холд
    --------------------------------------------------  ----------------------
    отказ в соединении, хост недоступен, таймаут при    да
      соединении
    удалённая сторона оборвала или сбросила             да
      соединение, либо оно оборвалось в пути (нет
      маршрута до хоста, TCP бросил попытки)
    удалённая сторона ничего не шлёт дольше, чем        да
      задано в timeout у binkd (в логе timeout!)
    удалённая сторона отвечает «занято» (M_BSY)         нет: это может
                                                          подстроить кто угодно
    удалённая сторона отвергает сессию (M_ERR:          нет: ошибка настройки
      неверный пароль, адрес не разрешён с нашего IP)
    ответил не тот узел, которому мы звонили            нет: ошибка настройки
    удалённая сторона не может пройти аутентификацию    нет: ошибка настройки
      так, как требует наша строка node
    сбой у нас (переполнен инбаунд, ошибка при          нет
      сохранении файла, ошибка нашей системы)

Ответ «занято» ничего не говорит об узле. Любой, кто первым предъявит узлу наш
адрес, заставит его отвечать нам «занято». Отвергнутый пароль — ошибка
настройки, у нас или у них. Так же и чужой узел на месте нужного, и строка
node, которая требует больше, чем умеет удалённая сторона. Холд только спрятал
бы такую ошибку на час, поэтому вместо холда хук пишет о ней в лог. О каждом
сбое, после которого холд не ставится, хук пишет на уровне 2, по разу за
звонок.

У узла может быть несколько хостов. Если один хост не ответил, а следующий
ответил в том же звонке, хук снимает холд, поставленный из-за сбоя. Так же и
тогда, когда следующий хост ответил с ошибкой, после которой холд не ставится:
«занято», не тот узел, отвергнутая сессия или аутентификация, которую он не
может пройти. Хост ответил, значит, узел доступен. В строке о снятии холда
названа эта ошибка. Холд, который стоял ещё до звонка, остаётся: его поставил
сисоп, скрипт или другой процесс binkd.


Настройки
---------

Все настройки необязательны. Вот строки perl-var для binkd.cfg со значениями
по умолчанию, кроме масок:

    perl-var quellnet_flags /var/spool/ftn/quellnet
    perl-var quellnet_masks "all !2:5020/999"
    perl-var quellnet_when failed
    perl-var quellnet_tool quellnet

quellnet_flags   Каталог флагов. Задаётся в одной из двух форм:
                 - абсолютный путь к каталогу, например
                   /var/spool/ftn/quellnet или /var/spool/ftn/quellnet/.
                   Флаги в нём называются NAME.hat.
                 - такой путь с /.EXT на конце, например
                   /var/spool/ftn/quellnet/.HLD. Так задаётся расширение,
                   в нижнем регистре: флаги называются NAME.hld и лежат в
                   /var/spool/ftn/quellnet.
                 Ни один компонент пути не может быть пустым или ".", или
                 начинаться с "..". Путь к скрытому каталогу пишется с
                 косой чертой на конце: /home/ftn/.flags/. Пробелы внутри
                 имён допустимы. Любое другое значение хук отмечает в логе
                 при старте binkd и тогда не ставит узлы на холд. Если
                 каталога нет, хук создаёт его с правами 0750. Каталоги
                 выше него хук не создаёт. Какие каталоги хук отвергает,
                 сказано в разделе «Безопасность».
quellnet_masks   Маски через пробел. Хук передаёт программе каждую
                 отдельным аргументом. Если масок несколько, берите
                 значение в кавычки. По умолчанию all. Как записываются
                 маски, описано в quellnet(1).
quellnet_when    failed, session или both, в любом регистре. Другое
                 значение хук отмечает в логе при старте binkd и работает
                 как с failed.
                 failed: после сбоя по вине удалённой стороны хук ставит на
                 холд узел, которому мы звонили. Какие сбои считаются,
                 сказано в таблице выше. На холд ставится только этот узел,
                 а не адреса, которые предъявила удалённая сторона.
                 session: после каждой сессии хук ставит на холд те адреса
                 удалённой стороны, пароли которых binkd в ней проверил.
                 binkd проверил пароль, если сессия была защищённой, а для
                 адреса есть строка node с паролем, не "-". Остальные
                 адреса удалённой стороны на холд не ставятся: их может
                 предъявить кто угодно. В сессии, где звонили мы, binkd не
                 может проверить пароль удалённой стороны: он узнаёт лишь,
                 что она приняла наш. Поэтому любой, кто ответит на хосте
                 узла, может поставить на холд этот узел и адреса, для
                 которых прописан тот же пароль.
                 both: и то и другое.
quellnet_tool    Какую программу запускать. По умолчанию quellnet, она
                 ищется в PATH: /usr/bin/quellnet из .deb. Хук запускает её
                 со списком аргументов, никогда через оболочку.

binkd умеет сам перечитывать изменённую конфигурацию. Так он делает с ключом
-C, с которым его запускает служба Debian, и пишет в лог "binkd.cfg changed!
Reloading configuration...". Тогда хук снова пишет то, что пишет при старте
binkd, уже с новыми настройками. binkd заново загружает файл хуков в каждом
процессе, который перечитывает конфигурацию: в сервере и в менеджере
исходящих звонков. Поэтому каждый из них пишет эти строки по разу.

Хук приводит адреса binkd к виду, который ждёт программа. Он отбрасывает
домен и явно дописывает к адресу узла поинт 0: 2:5020/2@fidonet превращается
в 2:5020/2.0. Поэтому у 1:2/3@fidonet и 1:2/3@othernet один флаг на двоих. У
узла и его нулевого поинта тоже один. У поинта, например 2:5020/2.1, свой.


Hld-файлы binkd
---------------

Пока флагу узла меньше часа, хук держит для узла hld-файл binkd. Файл лежит в
аутбаунде домена, аутбаунд — в стиле Binkley:

    узел 2:5020/2 (зона по умолчанию)   OUTBOUND/139c0002.hld
    поинт 2:5020/2.1                    OUTBOUND/139c0002.pnt/00000001.hld
    узел 1:2/3 (другая зона)            OUTBOUND.001/00020003.hld

Имя — номера сети и узла, по четыре шестнадцатеричные цифры в нижнем регистре:
5020 — это 139c. Файл поинта лежит в каталоге .pnt узла. Его имя — номер
поинта из восьми шестнадцатеричных цифр: поинт 10 — это 0000000a.hld. У зоны,
которая не совпадает с зоной домена по умолчанию, свой аутбаунд. Его имя — имя
основного аутбаунда, точка и номер зоны из трёх шестнадцатеричных цифр: зона
10 — это `.00a`. С binkd.cfg из Debian (domain fidonet /var/spool/ftn/outb 2)
файл для 2:5020/2 — /var/spool/ftn/outb/139c0002.hld.

В файле записан конец холда: время флага плюс час. Это Unix-время, десятичное
число без перевода строки, например 1797932733 (10 байт). Если время в
hld-файле позже, хук файл не трогает. Такой файл пишет сам binkd по своим
настройкам try и hold. Пока время в файле не наступило, binkd не звонит узлу и
ничего не пишет о нём в лог. Когда время прошло, binkd удаляет файл и звонит
снова.

Оба файла узла покажет такая команда:

<!-- example: check-hold -->

    perl -we 'require q{/usr/share/quellnet/binkd/quellnet.pl};
        my $node = q{2:5020/2@fidonet};
        my $flags = q{/var/spool/ftn/quellnet};
        print quellnet_flag_path($flags, quellnet_address($node)), qq{\n};
        print quellnet_hold_file(q{/var/spool/ftn/outb}, 2, $node), qq{\n}'

Здесь 2 — зона домена по умолчанию, третье поле его строки domain.


Снятие холда
------------

`sudo quellnet-holds` выводит узлы на холде с обоими файлами.
`sudo quellnet-holds --lift 2:5020/2@fidonet` удаляет оба файла. Остальное
описано в quellnet-holds(1). Чтобы снять холд вручную, удалите оба файла:

<!-- example: lift-by-hand -->

    sudo rm -f /var/spool/ftn/quellnet/00321c45.hat
    sudo rm -f /var/spool/ftn/outb/139c0002.hld

Если удалить только флаг, hld-файл binkd останется, и binkd будет его
соблюдать до записанного времени. Если удалить только hld-файл, хук запишет
его заново при следующем звонке, пока флагу меньше часа. Флаг, которому час или
больше, не действует. Флаг, время которого больше чем на минуту опережает часы,
тоже не действует, и хук пишет о нём в лог. Старые флаги вычищает cron по файлу
из пакета, /etc/cron.d/quellnet.


Безопасность
------------

Кто может писать в каталог флагов, тот может поставить любой узел на холд или
снять с холда. Поэтому хук не берёт флаги из каталога, который может изменить
другой пользователь. О таком каталоге хук пишет при старте binkd, что он
небезопасен. Небезопасны такие каталоги флагов:

- каталог, владелец которого — другой пользователь. Другой — любой, кроме
  пользователя binkd и root. Права не важны: владелец может поменять их когда
  угодно.
- каталог, в который могут писать все, например с правами 0777.
- каталог, выше которого по пути есть такой каталог. Кто может в него писать,
  тот может подменить каталог флагов. Каталог выше с битом sticky, как /tmp,
  не в счёт: переименовать запись в нём может только её владелец. Правило о
  владельце действует и для него.
- каталог, путь к которому идёт через символическую ссылку в таком каталоге.
  Хук проверяет и цель ссылки, и каталоги над ней.
- если binkd запущен от root, каталог, в который может писать его группа. Все,
  кто в группе, для root чужие.

Если binkd запущен не от root, о каталоге флагов, в который может писать его
группа, хук пишет предупреждение и каталогом пользуется.

Если binkd запущен от root, хук не пишет hld-файлы binkd в аутбаунд, который
может перенаправить другой пользователь. Решают те же правила, только
пользователь binkd здесь — root. О каждом таком аутбаунде хук пишет при старте
binkd. Звонки на узлы на холде хук тогда отменяет сам. Если binkd работает от
отдельного пользователя, как ftn в Debian, то тот, кто может писать в его
аутбаунд, и так может там делать что угодно. Тогда хук пишет hld-файл binkd как
обычно.

Хук не задерживает binkd:
- Он запускает программу со списком аргументов, никогда через оболочку.
- Программа не получает ни одного дескриптора binkd. Её стандартный ввод —
  /dev/null, стандартный вывод — канал к хуку, поток ошибок — /dev/null.
  Остальные дескрипторы хук закрывает.
- Хук даёт программе 10 секунд. Потом он её останавливает.
- Хук читает не больше 4096 байт вывода программы и пишет в лог не больше 400
  символов.
- Если программы нет, каталог флагов нельзя создать или в него нельзя писать,
  программа зависла или вернула неожиданный код, хук пишет об этом в лог.
  Звонок идёт дальше.

quellnet-holds, запущенная от root, читает конфигурацию binkd, а дальше
работает в спуле от имени пользователя binkd: выводит и удаляет только то, что
мог бы он сам. Правило sudo, которое позволяет запускать её другому
пользователю, должно называть точную команду, без -c и без `*`:

    user ALL=(root) NOPASSWD: /usr/bin/quellnet-holds --lift 2\:5020/2@fidonet


Удаление
--------

Сначала уберите из binkd.cfg строку perl-hooks и строки perl-var и
перезапустите binkd, как показано в разделе «Установка». Иначе binkd так и
будет искать файл хуков и при каждом старте писать в лог "Cannot open". Затем
выполните `sudo dpkg -r quellnet`. /etc/cron.d/quellnet при этом остаётся, и
cron по нему продолжает вычищать оставшиеся флаги.
`sudo dpkg --purge quellnet` удаляет и этот файл, и флаги в
/var/spool/ftn/quellnet. Если в каталоге больше ничего нет, удаляется и он.
Удаляет их владелец каталога, поэтому каталог, принадлежащий root, останется.
Hld-файлы binkd, которые записал хук, сами кончатся в течение часа. Чтобы
снять их сразу, выполните `quellnet-holds --lift` до удаления пакета.


Если что-то не так
------------------

В логе ничего нет. Пока всё в порядке, хук ничего не пишет: его первая строка
появляется после неудачного звонка. Если binkd пишет о неудачном звонке,
например "connection to 2:5020/2@fidonet failed", а строки "quellnet:" за ней
нет:
- Проверьте, что binkd собран с Perl. `binkd -vv` должен показывать perl среди
  флагов сборки. binkd без Perl хуки не запускает. Поставьте binkd из Debian
  или соберите binkd с Perl.
- Проверьте путь в perl-hooks. Если путь неверный, binkd при каждом старте
  пишет "Cannot open PATH: No such file or directory" и работает без хука. С
  perl-strict binkd ещё пишет "error parsing Perl script PATH" и не
  запускается. Исправьте путь и перезапустите binkd.
- Проверьте, что binkd перезапущен после того, как вы добавили строку.
- Проверьте quellnet_when. При session неудачный звонок холда не ставит.
- Проверьте loglevel. Строки уровня 2, например "not selected by the masks",
  видны при loglevel 2 и выше.
- Если у вас свой файл хуков, проверьте, что ваш on_error вызывает
  quellnet_on_error().

Status 77 и "read-only file system". Под systemd служба разрешает binkd писать
только в /var/spool/ftn/ и /var/log/binkd/, а каталог флагов лежит в другом
месте. Добавьте drop-in, как показано в разделе «Установка», или перенесите
каталог флагов в /var/spool/ftn/. Status 77 и "permission denied" значит, что
пользователь binkd не может писать в каталог флагов: отдайте его ftn.

После удаления пакета нет файла хуков. binkd при каждом старте пишет
"Cannot open /usr/share/quellnet/binkd/quellnet.pl: No such file or directory".
Строка perl-hooks всё ещё в binkd.cfg. Уберите её и перезапустите binkd. С
perl-strict binkd не запустится, пока вы этого не сделаете.

Узел не снимается с холда. `sudo quellnet-holds` покажет его файлы и конец
холда. `sudo quellnet-holds --lift ADDR` снимет холд. Если хук пишет "can't be
lifted" или quellnet-holds пишет "cannot remove", пользователь binkd не может
удалить файл. Проверьте права каталога флагов и аутбаунда.

Каталог флагов "unsafe". Хук не берёт из него флаги, и холдов нет. Найдите
строку в разделе «Строки лога»: в ней названы каталог, в котором дело, и его
владелец или права.

"each call is skipped here". Хук не может записать hld-файл binkd, поэтому сам
отменяет звонки и пишет о каждом. Почему, сказано в скобках.

"not held: cannot run quellnet". Программы нет, или quellnet_tool указан
неверно.

"no hold for ADDR: it answered busy". Это не наша ошибка. См. эту строку в
разделе «Строки лога».

quellnet-holds пишет "is refused". От root она не читает файл конфигурации,
который может изменить другой пользователь. Что делать, сказано в её строке в
разделе «Что пишет quellnet-holds».
