DROP USER username
